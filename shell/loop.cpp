// The paced frame loop and the shutdown.
#include "shell/loop.h"

#include <cstring>

#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/platform.h"
#include "shell/present.h"
#include "shell/states.h"

Uint32 lastFrameTicks = 0;
SDL_Event frameEvent;
int32_t passTookEvent = 0;

// A pass that began 49 ms or less after the previous one sleeps this long first.
static const Uint32 FRAME_SLEEP_MS = 25;
static const Uint32 FRAME_SLEEP_BELOW_MS = 50;

void resetFrameLoop() {
    lastFrameTicks = 0;
    std::memset(&frameEvent, 0, sizeof frameEvent);
    loopDone = 0;
    passTookEvent = 0;
    heldInputs = HeldInputs();
    controls = Controls();
    playFrameCounter = 0;
}

void runFramePass() {
    Uint32 now = platformTicks();
    if (now - lastFrameTicks < FRAME_SLEEP_BELOW_MS) platformDelay(FRAME_SLEEP_MS);
    // The result only tells a recording what to write: with nothing new the last event is
    // handled again.
    passTookEvent = platform.takeEvent(&frameEvent);
    handleEvent(&frameEvent);
    deriveControls();
    runStateHandler();
    controls.previousQuit = controls.quit;
    // The reading from before the sleep, so that a short frame always sleeps next time too.
    lastFrameTicks = now;
    // SDL's quit event (the window's close button, Ctrl+C or SIGTERM on the desktop; the
    // handheld never sends one) ends the program after this pass, from any state, through the
    // same shutdown as the title's quit. It is no key or button: no control saw it.
    if (frameEvent.type == SDL_QUIT) loopDone = 1;
}

void shutDown() {
    SDL_FillRect(assets.screen, NULL, 0);
    presentScreen();
    releaseAssets();
}
