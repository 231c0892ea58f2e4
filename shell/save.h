// The whole game at once: put back as a fresh program has it, saved and restored pass for pass
// (the demo, the planner, the level proof and the soak use them), and listed by name for the
// state dump.
#pragma once

#include <SDL.h>

#include <stdint.h>

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "shell/controls.h"
#include "shell/fields.h"
#include "shell/game.h"
#include "shell/random.h"
#include "world/playfield.h"

// The game's counters by name, for the state dump: the state, the level, the lives, the
// score, the bonus, the time, the three frame counters, the master volume and loopDone.
static const int32_t GAME_VALUE_COUNT = 11;
extern const NamedValue GAME_VALUES[GAME_VALUE_COUNT];

// Puts the whole program back as a fresh process has it before its first pass: every game
// variable, the actors, the playfield, the frame loop's variables, the controls and held
// inputs, the master volume (and the mixer's channels when it is open), the frame counters,
// the new-game level and rand()'s sequence. The best score stays as the program read it.
void resetProgram();

// The whole game at the end of a pass, rand()'s state included.
struct GameSave {
    GameState state;
    int32_t level;
    int32_t lives;
    int32_t score;
    int32_t bonus;
    int32_t timeLeft;
    int32_t playFrameCounter;
    Runner runner;
    Swan swans[SWAN_SLOTS];
    int32_t swanFrameCounter;
    Flyer flyer;
    int32_t flyerFrameCounter;
    Lift lift;
    Playfield playfield;
    Controls controls;
    HeldInputs heldInputs;
    int32_t masterVolume;
    SDL_Event frameEvent;
    Uint32 lastFrameTicks;
    int32_t loopDone;
    char random[RANDOM_STATE_BYTES];
};

// Copies the whole game out, and back in. Restoring also sets the mixer's channels to the
// restored master volume when the mixer is open. rand()'s state is saved only once
// takeOverRandom has succeeded.
void saveGame(GameSave& save);
void restoreGame(const GameSave& save);
