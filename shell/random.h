// rand()'s state as the game's own: handed to rand() at start-up so that a save of the whole
// game can copy it and a restore can put it back.
#pragma once

#include <stdint.h>

// The size of the random state the game keeps for rand(), as initstate takes it.
static const int32_t RANDOM_STATE_BYTES = 128;

// Hands rand() a state the game owns, seeded as an unseeded program's. Start-up calls it,
// before anything draws; later calls do nothing. Returns 0 when this C library's rand() does
// not then give the sequence a fresh program draws, and saves leave rand() out.
int32_t takeOverRandom();
// 1 once takeOverRandom has succeeded: saveRandom and restoreRandom carry rand()'s state.
int32_t randomIsSaved();

// Copies where rand() stands into state (zeros when it is not taken over), and back.
void saveRandom(char state[RANDOM_STATE_BYTES]);
void restoreRandom(const char state[RANDOM_STATE_BYTES]);
// Puts rand() back at the start of a fresh program's sequence.
void restartRandom();
