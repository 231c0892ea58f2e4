// Replays input movies through the game's own frame loop, headless, and records what each
// pass left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fields the whole-game tests look at, after one pass.
struct PassRecord {
    int32_t state;
    int32_t level;
    int32_t lives;
    int32_t score;
    int32_t bonus;
    int32_t timeLeft;
    int32_t loopDone;
    int32_t runnerX;
    int32_t runnerY;
    int32_t eggs;
    int32_t swansPresent;
    int32_t swanTouching;  // a swan within the contact ranges of the runner
    int32_t flyerCaged;
    int32_t flyerTouching;
};

// Replays tests/movies/<name>.movie from program start, with new games at startLevel, until
// the loop ends or maxPasses have run. Fails the test when the movie or the pictures do not
// load.
std::vector<PassRecord> replayMovie(const std::string& name, int32_t startLevel, int32_t maxPasses);

// The first pass whose state is `state`, from pass `from` on; -1 when none is.
int32_t firstPassIn(const std::vector<PassRecord>& passes, int32_t state, int32_t from = 0);
