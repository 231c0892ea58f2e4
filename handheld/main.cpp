// The handheld's entry point: start up on its own screen and buttons, run the program until
// the title screen quits, end, and hand the handheld back to its menu program. It reads no
// command line and keeps its best score in the file best-score of the folder it runs in.
#include <unistd.h>

#include "drive/best_score.h"
#include "drive/demo.h"
#include "drive/input.h"
#include "drive/program.h"
#include "shell/assets.h"
#include "shell/game.h"
#include "shell/loop.h"

static const char BEST_SCORE_FILE[] = "best-score";
static const char MENU_DIRECTORY[] = "/usr/gp2x";
static const char MENU_PROGRAM[] = "/usr/gp2x/gp2xmenu";

// Changes to the menu's folder and replaces this program with the menu. Returns only when the
// menu program cannot be started (as anywhere but on the handheld).
static void handOverToMenu() {
    // Neither result is looked at: where the menu program is missing the exec fails and the
    // game ends normally.
    int changed = chdir(MENU_DIRECTORY);
    (void)changed;
    execl(MENU_PROGRAM, MENU_PROGRAM, static_cast<char*>(NULL));
}

int main() {
    useBestScoreFile(BEST_SCORE_FILE);
    StartupOptions startup = {"", 1};
    if (startUp(startup) != 0) return 1;
    resetFrameLoop();
    usePlayerInput(takeSdlEvent);
    enableDemo();
    while (!loopDone) runProgramPass();
    int status = endProgram("eggrun");
    handOverToMenu();
    return status;
}
