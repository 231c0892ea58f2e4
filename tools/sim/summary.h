// The run's summary: which games ended in it and with what score, and whether the run reached
// the movie's end line in the state it states. The high-score service reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drive/movie.h"

// A game that ended in the run: its lives ran out, or it was quit during play.
struct EndedGame {
    int32_t pass;   // the pass after which the game-over screen was next
    int32_t score;  // its final score
    int32_t level;  // the level it reached, 0-based as the game counts
};

struct RunSummary {
    std::vector<EndedGame> games;
    int32_t lastState;  // the state after the pass before, to see the game-over screen come
};

// Starts watching a run from program start.
void startSummary(RunSummary& summary);

// Called after every pass: notes a game that has just ended.
void watchSummaryPass(RunSummary& summary, int32_t pass);

// The summary as one JSON line, without its line end, for a run of passes passes that movie
// played: where the run stopped (passes, loopDone, state, level, lives, score,
// playFrameCounter), "games" (each ended game's pass, score and level), "end" (the movie's
// end line as read, null without one) and "reachedEnd" (1 when the run ran the end line's
// passes and stopped in its state, level, lives, score and playFrameCounter).
std::string summaryLine(const RunSummary& summary, int32_t passes, const Movie& movie);
