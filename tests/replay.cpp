// Headless replay of the movies under tests/movies/.
#include "tests/replay.h"

#include <gtest/gtest.h>

#include "actors/flyer.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "tests/support.h"
#include "tools/sim/headless.h"
#include "world/playfield.h"

static int32_t countEggs() {
    int32_t eggs = 0;
    for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) eggs += tileAt(column, row) == TILE_EGG;
    }
    return eggs;
}

static int32_t countSwans() {
    int32_t present = 0;
    for (const Swan& swan : swans) present += swan.x != NO_SWAN;
    return present;
}

static int32_t swanTouching() {
    for (const Swan& swan : swans) {
        if (swanTouchesRunner(swan, runner)) return 1;
    }
    return 0;
}

std::vector<PassRecord> replayMovie(const std::string& name, int32_t startLevel, int32_t maxPasses) {
    std::vector<PassRecord> passes;
    HeadlessRun run = {{}, 0, 0};
    std::string error;
    std::string path = sourceDir() + "/tests/movies/" + name + ".movie";
    if (!loadMovie(path, run.events, error)) {
        ADD_FAILURE() << path << ": " << error;
        return passes;
    }
    if (startHeadless(sourceDir().c_str(), startLevel) != 0) {
        ADD_FAILURE() << "the pictures did not load";
        return passes;
    }
    while (run.pass < maxPasses && !loopDone) {
        runHeadlessPass(run);
        passes.push_back({gameState, level, lives, score, bonus, timeLeft, loopDone, runner.x,
                          runner.y, countEggs(), countSwans(), swanTouching(), flyer.caged,
                          flyerTouchesRunner(flyer, runner)});
    }
    stopHeadless();
    return passes;
}

int32_t firstPassIn(const std::vector<PassRecord>& passes, int32_t state, int32_t from) {
    for (size_t pass = static_cast<size_t>(from); pass < passes.size(); ++pass) {
        if (passes[pass].state == state) return static_cast<int32_t>(pass);
    }
    return -1;
}
