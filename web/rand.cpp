// rand() as the handheld's and the desktop's C library (glibc) draws it. The browser's C library
// draws a different sequence, and the swans choose their way by rand(): without this the same
// input would play a different game in the page.
#include <cstdint>
#include <cstdlib>

// An additive generator over 31 words: each draw adds the word three places back.
static const int RANDOM_WORDS = 31;
static const int RANDOM_SEPARATION = 3;
// Draws thrown away after seeding, so that the start does not show the seed's pattern.
static const int RANDOM_WARM_UP = 310;

static int32_t randomWords[RANDOM_WORDS];
static int randomFront = RANDOM_SEPARATION;
static int randomRear = 0;
static int randomSeeded = 0;

static int32_t drawRandom() {
    uint32_t sum = static_cast<uint32_t>(randomWords[randomFront]) + static_cast<uint32_t>(randomWords[randomRear]);
    randomWords[randomFront] = static_cast<int32_t>(sum);
    randomFront = (randomFront + 1) % RANDOM_WORDS;
    randomRear = (randomRear + 1) % RANDOM_WORDS;
    return static_cast<int32_t>(sum >> 1);
}

// Fills the words from the seed with the minimal-standard generator (16807 * x mod 2^31 - 1,
// kept within 32 bits by Schrage's split), then warms up.
static void seedRandom(unsigned seed) {
    int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
    randomWords[0] = word;
    for (int i = 1; i < RANDOM_WORDS; ++i) {
        int32_t high = word / 127773;
        int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0) word += 2147483647;
        randomWords[i] = word;
    }
    randomFront = RANDOM_SEPARATION;
    randomRear = 0;
    for (int i = 0; i < RANDOM_WARM_UP; ++i) drawRandom();
    randomSeeded = 1;
}

extern "C" {

void srand(unsigned seed) { seedRandom(seed); }

// An unseeded program draws as one seeded with 1.
int rand(void) {
    if (!randomSeeded) seedRandom(1);
    return drawRandom();
}

}  // extern "C"
