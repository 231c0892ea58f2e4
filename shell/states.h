// The game's states and their screens: title, get ready, level start, play, life lost, the
// level tally and game over.
#pragma once

#include <cstdint>

// The level a new game starts at: 0 in the game; the headless runner may start further on.
extern int32_t newGameLevel;

// The logic of one playing frame, in its fixed order, without the drawing and the counters.
// A step that changes the state does not end the frame; once the last egg is taken the
// life-lost tests further on are skipped, and quit, tested last, overrides every outcome.
void updatePlayingFrame();

// Runs the handler of the current state; a state outside 1 to 7 does nothing.
void runStateHandler();
