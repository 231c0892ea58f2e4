// The game's entry point: start up, run the frame loop until the title screen quits, shut down.
#include "shell/assets.h"
#include "shell/loop.h"

int main(int, char**) {
    StartupOptions options = {"", 1};
    if (startUp(options) != 0) return 1;
    resetFrameLoop();
    while (!loopDone) runFramePass();
    shutDownAndHandOver();
    // Only reached when the menu program could not be started, as on a desktop.
    return 0;
}
