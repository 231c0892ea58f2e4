// Whole-game snapshots for the planner: every global the frame loop owns, and the C library's
// random state, which the swans draw from.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "shell/controls.h"
#include "world/playfield.h"

// The size of the random state the planner owns, as initstate takes it.
static const int32_t RANDOM_STATE_BYTES = 128;

struct GameSnapshot {
    Runner runner;
    RunnerFrame runnerFrame;
    Swan swans[SWAN_SLOTS];
    int32_t swanFrameCounter;
    Flyer flyer;
    int32_t flyerFrameCounter;
    Lift lift;
    Playfield playfield;
    int32_t gameState;
    int32_t level;
    int32_t lives;
    int32_t score;
    int32_t bonus;
    int32_t timeLeft;
    int32_t playFrameCounter;
    Controls controls;
    HeldInputs heldInputs;
    int32_t masterVolume;
    SDL_Event frameEvent;
    Uint32 lastFrameTicks;
    int32_t loopDone;
    char random[RANDOM_STATE_BYTES];
};

// Hands rand() a state the planner owns, seeded as an unseeded program's. Returns 0 when that
// does not give the sequence a fresh program draws (which must be checked before any other
// draw, so call it first thing).
int takeOverRandom();

void saveGame(GameSnapshot& snapshot);
void restoreGame(const GameSnapshot& snapshot);
