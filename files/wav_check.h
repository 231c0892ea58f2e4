// The check a sound file passes before the mixer sees it: a RIFF WAVE file whose samples the
// mixer can convert to its own format. A damaged copy (0 channels, an absurd rate, a chunk
// running past the end) would otherwise crash or hang the mixer's conversion at start-up.
#pragma once

#include <stdint.h>
#include <string>

// The sample formats the game's sounds may have.
static const int32_t WAV_MIN_RATE = 4000;
static const int32_t WAV_MAX_RATE = 48000;

// Checks a whole sound file held in memory: the RIFF WAVE header, a "fmt " chunk for plain PCM
// with 1 or 2 channels of 8 or 16 bits at 4000 to 48000 Hz and a block size that agrees, then
// a "data" chunk holding at least one block, wholly inside the file. Chunks are walked to the
// end of the bytes given; every chunk before the data must be of even size. Returns "" for a
// usable file, else why it is not, in a few words.
std::string wavFault(const uint8_t* bytes, int32_t size);
