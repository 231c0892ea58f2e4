// What the game's rules promise after every pass of the frame loop, checked from outside:
// ranges of every counter and actor, and how a pass may change them given the state it ran.
#pragma once

#include <cstdint>
#include <string>

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"

// The game state after a pass, as the checks need it: copied from the globals, the grid
// summarised as counts.
struct GameSnapshot {
    int32_t state;
    int32_t level;
    int32_t lives;
    int32_t score;
    int32_t bonus;
    int32_t timeLeft;
    int32_t masterVolume;
    int32_t loopDone;
    int32_t quit;          // controls.quit, which the loop copies into previousQuit
    int32_t quitEvent;     // the pass took SDL's quit event, which ends the loop from any state
    int32_t eggs;          // egg cells in the grid
    int32_t grain;         // grain cells in the grid
    int32_t badCell;       // the first cell (column * 27 + row) holding no tile code, or -1
    int32_t badCellCode;
    Runner runner;
    Flyer flyer;
    Lift lift;
    Swan swans[SWAN_SLOTS];
};

// Copies the game's globals.
GameSnapshot takeSnapshot();

// Checks one pass: before is the state before it, after the state it left. newGameLevel is
// the level a new game starts at. Returns "" when every rule holds, else what broke.
std::string checkPass(const GameSnapshot& before, const GameSnapshot& after, int32_t newGameLevel);

// The state's short form for reports: state, level, lives, score, bonus, time, eggs.
std::string snapshotSummary(const GameSnapshot& snapshot);
