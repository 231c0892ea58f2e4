// Whole-game snapshots: the globals copied out and back, and rand()'s state through the buffer
// that takeOverRandom gives the C library.
#include "tools/planner/snapshot.h"

#include <cstdlib>
#include <cstring>

#include "shell/game.h"
#include "shell/loop.h"

// rand()'s state lives in one of these two buffers, the active one.
static char randomStates[2][RANDOM_STATE_BYTES];
static int32_t activeRandom = 0;

// How many draws the check compares.
static const int32_t RANDOM_CHECK_DRAWS = 64;

int takeOverRandom() {
    int fresh[RANDOM_CHECK_DRAWS];
    for (int& value : fresh) value = rand();
    // An unseeded program draws as if seeded with 1.
    initstate(1, randomStates[activeRandom], RANDOM_STATE_BYTES);
    for (int value : fresh) {
        if (rand() != value) return 0;
    }
    initstate(1, randomStates[activeRandom], RANDOM_STATE_BYTES);
    return 1;
}

void saveGame(GameSnapshot& snapshot) {
    snapshot.runner = runner;
    snapshot.runnerFrame = runnerFrame;
    std::memcpy(snapshot.swans, swans, sizeof swans);
    snapshot.swanFrameCounter = swanFrameCounter;
    snapshot.flyer = flyer;
    snapshot.flyerFrameCounter = flyerFrameCounter;
    snapshot.lift = lift;
    snapshot.playfield = playfield;
    snapshot.gameState = gameState;
    snapshot.level = level;
    snapshot.lives = lives;
    snapshot.score = score;
    snapshot.bonus = bonus;
    snapshot.timeLeft = timeLeft;
    snapshot.playFrameCounter = playFrameCounter;
    snapshot.controls = controls;
    snapshot.heldInputs = heldInputs;
    snapshot.masterVolume = masterVolume;
    snapshot.frameEvent = frameEvent;
    snapshot.lastFrameTicks = lastFrameTicks;
    snapshot.loopDone = loopDone;
    // setstate stores where the generator stands into the state it leaves, here the same one.
    setstate(randomStates[activeRandom]);
    std::memcpy(snapshot.random, randomStates[activeRandom], RANDOM_STATE_BYTES);
}

void restoreGame(const GameSnapshot& snapshot) {
    runner = snapshot.runner;
    runnerFrame = snapshot.runnerFrame;
    std::memcpy(swans, snapshot.swans, sizeof swans);
    swanFrameCounter = snapshot.swanFrameCounter;
    flyer = snapshot.flyer;
    flyerFrameCounter = snapshot.flyerFrameCounter;
    lift = snapshot.lift;
    playfield = snapshot.playfield;
    gameState = snapshot.gameState;
    level = snapshot.level;
    lives = snapshot.lives;
    score = snapshot.score;
    bonus = snapshot.bonus;
    timeLeft = snapshot.timeLeft;
    playFrameCounter = snapshot.playFrameCounter;
    controls = snapshot.controls;
    heldInputs = snapshot.heldInputs;
    masterVolume = snapshot.masterVolume;
    frameEvent = snapshot.frameEvent;
    lastFrameTicks = snapshot.lastFrameTicks;
    loopDone = snapshot.loopDone;
    // Into the other buffer: setstate first stores where the generator stands into the buffer
    // it leaves, which would overwrite a snapshot copied into that same buffer.
    activeRandom = 1 - activeRandom;
    std::memcpy(randomStates[activeRandom], snapshot.random, RANDOM_STATE_BYTES);
    setstate(randomStates[activeRandom]);
}
