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

int startHeadless(const char* assetRoot, int32_t startLevel, const std::vector<MovieEvent>& events) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    useSdlPlatform();
    useVirtualClock();
    useMovieInput(events, WATCH_NOTHING, -1, takeSdlEvent);
    resetProgram();
    newGameLevel = startLevel;
    StartupOptions options = {assetRoot, 0};
    return startUp(options) != 0 ? 1 : 0;
}

void runHeadlessPass() { runProgramPass(); }

int stopHeadless() { return endProgram("eggrun-sim"); }
