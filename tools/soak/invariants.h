// What the game's rules promise after every pass of the frame loop, checked from outside:
// ranges of every counter and actor, and how a pass may change them given the state it ran.
#pragma once

#include <cstdint>
#include <string>

#include "shell/save.h"

// The game after a pass, as the checks need it: the whole game saved, and the grid summarised
// as counts.
struct PassState : GameSave {
    int32_t quitEvent;     // the pass took SDL's quit event, which ends the loop from any state
    int32_t eggs;          // egg cells in the grid
    int32_t grain;         // grain cells in the grid
    int32_t badCell;       // the first cell (column * 27 + row) holding no tile code, or -1
    int32_t badCellCode;
};

// Saves the game and counts its grid.
PassState takePassState();

// Checks one pass: before is the state before it, after the state it left. newGameLevel is
// the level a new game starts at. Returns "" when every rule holds, else what broke.
std::string checkPass(const PassState& before, const PassState& after, int32_t newGameLevel);

// The state's short form for reports: state, level, lives, score, bonus, time, eggs.
std::string snapshotSummary(const PassState& snapshot);
