// The game's states and their screens: title, get ready, level start, play, life lost, the
// level tally and game over.
#pragma once

#include <cstdint>

// The level a new game starts at: 0 in the game; the headless runner may start further on.
extern int32_t newGameLevel;

// Runs the handler of the current state; a state outside 1 to 7 does nothing.
void runStateHandler();
