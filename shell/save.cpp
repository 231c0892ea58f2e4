// The whole game's reset, and the table of its variables that its save, its restore and the
// state dump's counters are made from.
#include "shell/save.h"

#include <cstddef>
#include <cstring>

#include "shell/loop.h"
#include "shell/states.h"

// Each row copies size bytes between the game's variable and the field at saveOffset in a
// GameSave; the rows follow GameSave's field order. swans is an array, so it goes in without & and
// its size covers every slot. More rows than SAVED_VARIABLE_COUNT will not compile.
const SavedVariable SAVED_VARIABLES[SAVED_VARIABLE_COUNT] = {
    {"state", &gameState, offsetof(GameSave, state), sizeof gameState},
    {"level", &level, offsetof(GameSave, level), sizeof level},
    {"lives", &lives, offsetof(GameSave, lives), sizeof lives},
    {"score", &score, offsetof(GameSave, score), sizeof score},
    {"bonus", &bonus, offsetof(GameSave, bonus), sizeof bonus},
    {"timeLeft", &timeLeft, offsetof(GameSave, timeLeft), sizeof timeLeft},
    {"playFrameCounter", &playFrameCounter, offsetof(GameSave, playFrameCounter), sizeof playFrameCounter},
    {NULL, &runner, offsetof(GameSave, runner), sizeof runner},
    {NULL, swans, offsetof(GameSave, swans), sizeof swans},
    {"swanFrameCounter", &swanFrameCounter, offsetof(GameSave, swanFrameCounter), sizeof swanFrameCounter},
    {NULL, &flyer, offsetof(GameSave, flyer), sizeof flyer},
    {"flyerFrameCounter", &flyerFrameCounter, offsetof(GameSave, flyerFrameCounter), sizeof flyerFrameCounter},
    {NULL, &lift, offsetof(GameSave, lift), sizeof lift},
    {NULL, &playfield, offsetof(GameSave, playfield), sizeof playfield},
    {NULL, &controls, offsetof(GameSave, controls), sizeof controls},
    {NULL, &heldInputs, offsetof(GameSave, heldInputs), sizeof heldInputs},
    {"masterVolume", &masterVolume, offsetof(GameSave, masterVolume), sizeof masterVolume},
    {NULL, &frameEvent, offsetof(GameSave, frameEvent), sizeof frameEvent},
    {NULL, &lastFrameTicks, offsetof(GameSave, lastFrameTicks), sizeof lastFrameTicks},
    {"loopDone", &loopDone, offsetof(GameSave, loopDone), sizeof loopDone},
};

void resetProgram() {
    gameState = STATE_TITLE;
    level = 0;
    lives = 0;
    score = 0;
    bonus = 0;
    timeLeft = 0;
    runner = Runner();
    // The slots are reset one by one, since a C array cannot be assigned whole.
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) swans[slot] = Swan();
    swanFrameCounter = 0;
    flyer = Flyer();
    flyerFrameCounter = 0;
    lift = Lift();
    playfield = Playfield();
    // Back to 0, so a new game started further on by the headless runner does not carry over to
    // the next run.
    newGameLevel = 0;
    resetFrameLoop();
    // changeVolume(0) leaves the level at MAX_VOLUME and, as in restoreGame, carries it to the
    // mixer's channels.
    masterVolume = MAX_VOLUME;
    changeVolume(0);
    // The random sequence restarts last, after every other variable is back.
    restartRandom();
}

void saveGame(GameSave& save) {
    // A char pointer lets each saveOffset count in bytes from the start of the save.
    char* saved = reinterpret_cast<char*>(&save);
    for (int32_t i = 0; i < SAVED_VARIABLE_COUNT; ++i) {
        const SavedVariable& variable = SAVED_VARIABLES[i];
        // The sizes match because each row takes both its sizeof and its GameSave field from the
        // same declared variable.
        std::memcpy(saved + variable.saveOffset, variable.game, variable.size);
    }
    // rand()'s state goes into its own field, outside the table.
    saveRandom(save.random);
}

void restoreGame(const GameSave& save) {
    const char* saved = reinterpret_cast<const char*>(&save);
    for (int32_t i = 0; i < SAVED_VARIABLE_COUNT; ++i) {
        const SavedVariable& variable = SAVED_VARIABLES[i];
        // The same rows as saveGame with the copy reversed, so a save put back gives the same
        // bytes.
        std::memcpy(variable.game, saved + variable.saveOffset, variable.size);
    }
    // The mixer's channels follow the master volume put back.
    changeVolume(0);
    // rand()'s state is put back last, from the field saveGame filled.
    restoreRandom(save.random);
}
