// The game variables, and the whole game's start, reset, save and restore.
#include "shell/game.h"

#include <cstdlib>
#include <cstring>

#include "shell/cues.h"
#include "shell/loop.h"
#include "shell/states.h"
#include "world/levels.h"

GameState gameState = STATE_TITLE;
int32_t level = 0;
int32_t lives = 0;
int32_t score = 0;
int32_t bonus = 0;
int32_t timeLeft = 0;
int32_t playFrameCounter = 0;

const NamedValue GAME_VALUES[GAME_VALUE_COUNT] = {
    {"state", &gameState},
    {"level", &level},
    {"lives", &lives},
    {"score", &score},
    {"bonus", &bonus},
    {"timeLeft", &timeLeft},
    {"playFrameCounter", &playFrameCounter},
    {"swanFrameCounter", &swanFrameCounter},
    {"flyerFrameCounter", &flyerFrameCounter},
    {"masterVolume", &masterVolume},
    {"loopDone", &loopDone},
};

void startNewGame(int32_t startLevel) {
    lives = NEW_GAME_LIVES;
    bonus = FULL_BONUS;
    timeLeft = FULL_TIME;
    score = 0;
    level = startLevel;
    loadLayout(level % LAYOUT_COUNT);
    gameState = STATE_GET_READY;
}

// rand()'s state lives in one of these two buffers, the active one, once taken over.
static char randomStates[2][RANDOM_STATE_BYTES];
static int32_t activeRandom = 0;
static int32_t randomTried = 0;
static int32_t randomTaken = 0;

// How many draws the check compares.
static const int32_t RANDOM_CHECK_DRAWS = 64;
// An unseeded program draws as if seeded with 1.
static const unsigned UNSEEDED = 1;

int32_t takeOverRandom() {
    if (randomTried) return randomTaken;
    randomTried = 1;
    int fresh[RANDOM_CHECK_DRAWS];
    for (int& value : fresh) value = std::rand();
    initstate(UNSEEDED, randomStates[activeRandom], RANDOM_STATE_BYTES);
    randomTaken = 1;
    for (int value : fresh) {
        if (std::rand() != value) randomTaken = 0;
    }
    initstate(UNSEEDED, randomStates[activeRandom], RANDOM_STATE_BYTES);
    // Where initstate does not govern this library's rand() (the browser's), the check has
    // drawn from it: put it back as a fresh program's, so the game draws what it always does.
    if (!randomTaken) std::srand(UNSEEDED);
    return randomTaken;
}

int32_t randomIsSaved() { return randomTaken; }

void resetProgram() {
    gameState = STATE_TITLE;
    level = 0;
    lives = 0;
    score = 0;
    bonus = 0;
    timeLeft = 0;
    runner = Runner{};
    for (Swan& swan : swans) swan = Swan{};
    swanFrameCounter = 0;
    flyer = Flyer{};
    flyerFrameCounter = 0;
    lift = Lift{};
    playfield = Playfield{};
    newGameLevel = 0;
    resetFrameLoop();
    masterVolume = MAX_VOLUME;
    changeVolume(0);
    std::srand(UNSEEDED);
}

void saveGame(GameSave& save) {
    save.state = gameState;
    save.level = level;
    save.lives = lives;
    save.score = score;
    save.bonus = bonus;
    save.timeLeft = timeLeft;
    save.playFrameCounter = playFrameCounter;
    save.runner = runner;
    std::memcpy(save.swans, swans, sizeof swans);
    save.swanFrameCounter = swanFrameCounter;
    save.flyer = flyer;
    save.flyerFrameCounter = flyerFrameCounter;
    save.lift = lift;
    save.playfield = playfield;
    save.controls = controls;
    save.heldInputs = heldInputs;
    save.masterVolume = masterVolume;
    save.frameEvent = frameEvent;
    save.lastFrameTicks = lastFrameTicks;
    save.loopDone = loopDone;
    std::memset(save.random, 0, sizeof save.random);
    if (randomTaken) {
        // setstate stores where the generator stands into the state it leaves, here the same one.
        setstate(randomStates[activeRandom]);
        std::memcpy(save.random, randomStates[activeRandom], RANDOM_STATE_BYTES);
    }
}

void restoreGame(const GameSave& save) {
    gameState = save.state;
    level = save.level;
    lives = save.lives;
    score = save.score;
    bonus = save.bonus;
    timeLeft = save.timeLeft;
    playFrameCounter = save.playFrameCounter;
    runner = save.runner;
    std::memcpy(swans, save.swans, sizeof swans);
    swanFrameCounter = save.swanFrameCounter;
    flyer = save.flyer;
    flyerFrameCounter = save.flyerFrameCounter;
    lift = save.lift;
    playfield = save.playfield;
    controls = save.controls;
    heldInputs = save.heldInputs;
    masterVolume = save.masterVolume;
    changeVolume(0);
    frameEvent = save.frameEvent;
    lastFrameTicks = save.lastFrameTicks;
    loopDone = save.loopDone;
    if (randomTaken) {
        // Into the other buffer: setstate first stores where the generator stands into the
        // buffer it leaves, which would overwrite a save copied into that same buffer.
        activeRandom = 1 - activeRandom;
        std::memcpy(randomStates[activeRandom], save.random, RANDOM_STATE_BYTES);
        setstate(randomStates[activeRandom]);
    }
}
