// Runs the real frame loop pass by pass on the virtual clock with a movie's events.
#include "drive/headless.h"

#include <cstdlib>

#include "drive/clock.h"
#include "drive/input.h"
#include "drive/program.h"
#include "shell/assets.h"
#include "shell/platform.h"
#include "shell/save.h"
#include "shell/states.h"

static int32_t framesDrawn = 1;

// The screen of a run that draws nothing anyone sees: one pixel, so every blit and fill is
// clipped to next to nothing, and no video mode is set.
static SDL_Surface* openBlankScreen(const char* iconPath) {
    (void)iconPath;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, SCREEN_BITS, 0, 0, 0, 0);
}

static void showNothing(SDL_Surface* screen) { (void)screen; }

static void closeBlankScreen(SDL_Surface* screen) { SDL_FreeSurface(screen); }

void drawHeadlessFrames(int32_t on) { framesDrawn = on; }

int startHeadless(const char* assetRoot, int32_t startLevel, const std::vector<MovieEvent>& events) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    useSdlPlatform();
    useVirtualClock();
    if (!framesDrawn) {
        platform.openScreen = openBlankScreen;
        platform.showScreen = showNothing;
        platform.closeScreen = closeBlankScreen;
    }
    useMovieInput(events, WATCH_NOTHING, -1, takeSdlEvent);
    resetProgram();
    newGameLevel = startLevel;
    StartupOptions options = {assetRoot, 0};
    return startUp(options) != 0 ? 1 : 0;
}

void runHeadlessPass() { runProgramPass(); }

int stopHeadless() { return endProgram("eggrun-sim"); }
