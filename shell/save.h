// The whole game at once: put back as a fresh program has it, saved and restored pass for pass
// (the demo, the planner, the level proof and the soak use them), and listed by name for the
// state dump.
#pragma once

#include <SDL.h>

#include <stddef.h>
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

// One variable of the whole game: its name in the state dump, where the game keeps it, where
// a GameSave keeps it and its size. The dump names the game's counters (each an int32_t) in
// this order; the records have no name here, the dump lists them field by field.
struct SavedVariable {
    const char* dumpName;  // NULL: a record
    void* game;
    size_t saveOffset;
    size_t size;
};

// Every variable saveGame copies out and restoreGame copies back, in GameSave's order; rand()'s
// state is saved apart. A field added to GameSave needs its row here.
static const int32_t SAVED_VARIABLE_COUNT = 20;
extern const SavedVariable SAVED_VARIABLES[SAVED_VARIABLE_COUNT];
