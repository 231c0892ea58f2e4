// rand()'s state in two buffers of the game's own.
#include "shell/random.h"

#include <cstdlib>
#include <cstring>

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
    for (int32_t i = 0; i < RANDOM_CHECK_DRAWS; ++i) fresh[i] = std::rand();
    initstate(UNSEEDED, randomStates[activeRandom], RANDOM_STATE_BYTES);
    randomTaken = 1;
    for (int32_t i = 0; i < RANDOM_CHECK_DRAWS; ++i) {
        if (std::rand() != fresh[i]) randomTaken = 0;
    }
    initstate(UNSEEDED, randomStates[activeRandom], RANDOM_STATE_BYTES);
    // Where initstate does not govern this library's rand() (the browser's), the check has
    // drawn from it: put it back as a fresh program's, so the game draws what it always does.
    if (!randomTaken) std::srand(UNSEEDED);
    return randomTaken;
}

int32_t randomIsSaved() { return randomTaken; }

void saveRandom(char state[RANDOM_STATE_BYTES]) {
    std::memset(state, 0, RANDOM_STATE_BYTES);
    if (!randomTaken) return;
    // setstate stores where the generator stands into the state it leaves, here the same one.
    setstate(randomStates[activeRandom]);
    std::memcpy(state, randomStates[activeRandom], RANDOM_STATE_BYTES);
}

void restoreRandom(const char state[RANDOM_STATE_BYTES]) {
    if (!randomTaken) return;
    // Into the other buffer: setstate first stores where the generator stands into the buffer
    // it leaves, which would overwrite a save copied into that same buffer.
    activeRandom = 1 - activeRandom;
    std::memcpy(randomStates[activeRandom], state, RANDOM_STATE_BYTES);
    setstate(randomStates[activeRandom]);
}

void restartRandom() { std::srand(UNSEEDED); }
