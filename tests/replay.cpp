// Headless replay of the movies under tests/movies/.
#include "tests/replay.h"

#include <gtest/gtest.h>

#include "actors/flyer.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "drive/headless.h"
#include "drive/program.h"
#include "shell/game.h"
#include "tests/support.h"
#include "world/levels.h"
#include "world/pickups.h"

// Counts the swan slots whose x is not NO_SWAN; each comparison adds 0 or 1, so the sum is the
// number of swans on the field.
static int32_t countSwans() {
    int32_t present = 0;
    for (const Swan& swan : swans) present += swan.x != NO_SWAN;
    return present;
}

// Gives a flag rather than a count: 1 at the first swan touching the runner, 0 when none does.
static int32_t swanTouching() {
    for (const Swan& swan : swans) {
        if (swanTouchesRunner(swan, runner)) return 1;
    }
    return 0;
}

std::vector<PassRecord> replayMovie(const std::string& name, int32_t startLevel, int32_t maxPasses) {
    std::vector<PassRecord> passes;
    Movie movie;
    std::string error;
    std::string path = sourceDir() + "/tests/movies/" + name + ".movie";
    // A movie that will not load fails the test and leaves the record list empty.
    if (!loadMovie(path, movie, error)) {
        ADD_FAILURE() << path << ": " << error;
        return passes;
    }
    if (!playMoviesPack(movie)) return passes;
    if (startHeadless(sourceDir().c_str(), startLevel, movie.events) != 0) {
        ADD_FAILURE() << "the pictures did not load";
        return passes;
    }
    // The record is taken after each pass, so passes[i] is what pass i left behind, and the pass
    // that sets loopDone is still recorded.
    while (programPasses() < maxPasses && !loopDone) {
        runHeadlessPass();
        passes.push_back({gameState, level, lives, score, bonus, timeLeft, loopDone, runner.x,
                          runner.y, eggsLeft(), countSwans(), swanTouching(), flyer.caged,
                          flyerTouchesRunner(flyer, runner)});
    }
    stopHeadless();
    playLayouts(nullptr, 0);
    return passes;
}

int32_t firstPassIn(const std::vector<PassRecord>& passes, int32_t state, int32_t from) {
    // The index is the pass number because each pass pushed one record; a `from` at or past the
    // end gives -1.
    for (size_t pass = static_cast<size_t>(from); pass < passes.size(); ++pass) {
        if (passes[pass].state == state) return static_cast<int32_t>(pass);
    }
    return -1;
}
