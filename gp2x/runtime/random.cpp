// rand() as the handheld's own C library (glibc) draws it, with initstate and setstate over
// states the game owns. newlib draws another sequence, and the swans choose their way by
// rand(): without this the same input would play a different game on the handheld.
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// An additive generator over 31 words: each draw adds the word three places back. A state is
// one word saying where the generator stands, then the 31 words: 128 bytes.
static const int RANDOM_WORDS = 31;
static const int RANDOM_SEPARATION = 3;
static const size_t RANDOM_STATE_SIZE = (RANDOM_WORDS + 1) * sizeof(int32_t);
// Draws thrown away after seeding, so that the start does not show the seed's pattern.
static const int RANDOM_WARM_UP = 310;
// The position word: the kind of generator (3: 31 words) plus five times the rear index.
static const int32_t RANDOM_KIND = 3;
static const int32_t RANDOM_KINDS = 5;

// The state an unseeded program draws from, until initstate hands over another.
static char ownState[RANDOM_STATE_SIZE];
static char* randomState = ownState;
static int randomFront = RANDOM_SEPARATION;
static int randomRear = 0;
static int randomSeeded = 0;

// Word `index` of the state (0 the position word). A state handed over is any char buffer,
// perhaps not word-aligned, which an ARMv4T load would read rotated: every access copies.
static int32_t stateWord(int index) {
    int32_t word;
    memcpy(&word, randomState + index * sizeof word, sizeof word);
    return word;
}
static void setStateWord(int index, int32_t word) { memcpy(randomState + index * sizeof word, &word, sizeof word); }

// The next number: the word three places back added in, the sum's top 31 bits returned.
static int32_t drawRandom() {
    uint32_t sum = static_cast<uint32_t>(stateWord(1 + randomFront)) + static_cast<uint32_t>(stateWord(1 + randomRear));
    setStateWord(1 + randomFront, static_cast<int32_t>(sum));
    randomFront = (randomFront + 1) % RANDOM_WORDS;
    randomRear = (randomRear + 1) % RANDOM_WORDS;
    return static_cast<int32_t>(sum >> 1);
}

// Fills the words from the seed with the minimal-standard generator (16807 * x mod 2^31 - 1,
// kept within 32 bits by Schrage's split), then warms up.
static void seedRandom(unsigned seed) {
    int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
    setStateWord(1, word);
    for (int i = 1; i < RANDOM_WORDS; ++i) {
        int32_t high = word / 127773;
        int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0) word += 2147483647;
        setStateWord(1 + i, word);
    }
    randomFront = RANDOM_SEPARATION;
    randomRear = 0;
    for (int i = 0; i < RANDOM_WARM_UP; ++i) drawRandom();
    randomSeeded = 1;
}

// Writes where the generator stands into its state's first word, as a state left behind keeps it.
static void markPosition() { setStateWord(0, RANDOM_KIND + RANDOM_KINDS * randomRear); }

extern "C" {

void srandom(unsigned seed) { seedRandom(seed); }
void srand(unsigned seed) { seedRandom(seed); }

// An unseeded program draws as one seeded with 1.
long random(void) {
    if (!randomSeeded) seedRandom(1);
    return drawRandom();
}
int rand(void) { return static_cast<int>(random()); }

// Only the 128-byte state (31 words) is kept: the one size the game hands over.
char* initstate(unsigned seed, char* state, size_t size) {
    if (size < RANDOM_STATE_SIZE) {
        errno = EINVAL;
        return NULL;
    }
    if (!randomSeeded) seedRandom(1);
    markPosition();
    char* old = randomState;
    randomState = state;
    seedRandom(seed);
    markPosition();
    return old;
}

// Leaves the state in force (its position written into it) for one saved before; refuses a
// state whose position word is not one.
char* setstate(char* state) {
    int32_t position;
    memcpy(&position, state, sizeof position);
    if (position % RANDOM_KINDS != RANDOM_KIND || position / RANDOM_KINDS >= RANDOM_WORDS || position < 0) {
        errno = EINVAL;
        return NULL;
    }
    if (!randomSeeded) seedRandom(1);
    markPosition();
    char* old = randomState;
    randomState = state;
    randomRear = position / RANDOM_KINDS;
    randomFront = (randomRear + RANDOM_SEPARATION) % RANDOM_WORDS;
    randomSeeded = 1;
    return old;
}

}  // extern "C"
