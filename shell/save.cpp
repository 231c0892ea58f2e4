// The whole game's reset, save and restore, and its counters by name.
#include "shell/save.h"

#include <cstring>

#include "shell/loop.h"
#include "shell/states.h"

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

void resetProgram() {
    gameState = STATE_TITLE;
    level = 0;
    lives = 0;
    score = 0;
    bonus = 0;
    timeLeft = 0;
    runner = Runner();
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) swans[slot] = Swan();
    swanFrameCounter = 0;
    flyer = Flyer();
    flyerFrameCounter = 0;
    lift = Lift();
    playfield = Playfield();
    newGameLevel = 0;
    resetFrameLoop();
    masterVolume = MAX_VOLUME;
    changeVolume(0);
    restartRandom();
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
    saveRandom(save.random);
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
    restoreRandom(save.random);
}
