// What every program does around the frame loop.
#include "drive/program.h"

#include <cstdio>
#include <string>

#include "drive/best_score.h"
#include "drive/demo.h"
#include "drive/input.h"
#include "drive/recording.h"
#include "shell/game.h"
#include "shell/loop.h"

static int32_t passesRun = 0;

void runProgramPass() {
    runFramePass();
    noteTitlePass(passHandlerState() == STATE_TITLE);
    recordPass();
    keepBestScore();
    passesRun += 1;
}

int32_t programPasses() { return passesRun; }

int endProgram(const char* program) {
    disableDemo();
    // A game still going when the program ends has ended too.
    noteFinalScore(score);
    keepBestScore();
    int status = 0;
    std::string error;
    if (!finishRecording(error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        status = 1;
    }
    shutDown();
    passesRun = 0;
    return status;
}
