// The game state and the game variables: one instance each, alive for the whole run, and the
// few operations that start a game, put the program back to its start, or save and restore
// the whole game.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "shell/controls.h"
#include "shell/fields.h"
#include "world/playfield.h"

typedef int32_t GameState;

enum {
    STATE_TITLE = 1,
    STATE_LEVEL_START = 2,
    STATE_PLAYING = 3,
    STATE_LIFE_LOST = 4,
    STATE_LEVEL_DONE = 5,
    STATE_GAME_OVER = 6,
    STATE_GET_READY = 7,
};

// What a new game starts with; the bonus and the time are full again at every level.
static const int32_t NEW_GAME_LIVES = 5;
static const int32_t FULL_BONUS = 1000;
static const int32_t FULL_TIME = 900;

// The current state; written by the state handlers, and by the pickups, the runner, the swans
// and the flyer when a level ends or a life is lost.
extern GameState gameState;
// Written by the new-game set-up and the state handlers; score and lives also by addScore.
extern int32_t level;     // 0-based; plays layout level % 8
extern int32_t lives;     // including the one in play
extern int32_t score;
extern int32_t bonus;
extern int32_t timeLeft;
// Playing frames since the program started; advanced only by the playing state, never reset.
extern int32_t playFrameCounter;

// The game's counters by name, for the state dump: the state, the level, the lives, the
// score, the bonus, the time, the three frame counters, the master volume and loopDone.
static const int32_t GAME_VALUE_COUNT = 11;
extern const NamedValue GAME_VALUES[GAME_VALUE_COUNT];

// The title's new game: five lives, a full bonus and time, no score, the level's layout
// loaded, and the get-ready screen next.
void startNewGame(int32_t startLevel);

// Puts the whole program back as a fresh process has it before its first pass: every game
// variable, the actors, the playfield, the frame loop's variables, the controls and held
// inputs, the master volume (and the mixer's channels when it is open), the frame counters,
// the new-game level and rand()'s sequence.
void resetProgram();

// The size of the random state the game keeps for rand(), as initstate takes it.
static const int32_t RANDOM_STATE_BYTES = 128;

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

// Hands rand() a state the game owns, seeded as an unseeded program's, so that saveGame can
// copy it. startUp calls it, before anything draws; later calls do nothing. Returns 0 when
// this C library's rand() does not then give the sequence a fresh program draws, and saves
// leave rand() out.
int32_t takeOverRandom();
// 1 once takeOverRandom has succeeded: saveGame and restoreGame carry rand()'s state.
int32_t randomIsSaved();
