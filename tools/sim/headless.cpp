// Runs the real frame loop pass by pass on the virtual clock with scripted events.
#include "tools/sim/headless.h"

#include <cstdlib>

#include "shell/assets.h"
#include "shell/demo.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "shell/states.h"

// The drivers are set before startUp brings SDL up, and newGameLevel is set after resetProgram so
// the level given is the one startUp sees. Returns 1 when startUp reports non-zero, else 0.
int startHeadless(const char* assetRoot, int32_t startLevel) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    useVirtualClock();
    useScriptedEvents();
    resetProgram();
    newGameLevel = startLevel;
    StartupOptions options = {assetRoot, 0};
    return startUp(options) != 0 ? 1 : 0;
}

// Every movie event stamped for this pass is queued before the pass runs; nextEvent carries over,
// so each event is queued once.
void runHeadlessPass(HeadlessRun& run) {
    SDL_Event event;
    while (takeMovieEvent(run.events, run.nextEvent, run.pass, event)) queueScriptedEvent(event);
    runFramePass();
    ++run.pass;
}

void stopHeadless() {
    disableDemo();
    releaseAssets();
}
