// The walk over a WAV file's chunks and the test of its sample format.
#include "files/wav_check.h"

#include <cstring>

#include "files/whole_number.h"

static const int32_t RIFF_HEADER_SIZE = 12;  // "RIFF", the RIFF size, "WAVE"
static const int32_t CHUNK_HEADER_SIZE = 8;  // the chunk's name and the size of its body
static const int32_t FMT_PCM_SIZE = 16;
static const uint32_t FORMAT_PCM = 1;

static uint32_t read16(const uint8_t* at) { return at[0] | at[1] << 8; }

static uint32_t read32(const uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

static int32_t named(const uint8_t* at, const char* name) { return std::memcmp(at, name, 4) == 0; }

// The sample format from a "fmt " chunk's first 16 bytes; "" when the mixer can take it.
static std::string formatFault(const uint8_t* fmt) {
    uint32_t formatTag = read16(fmt);
    uint32_t channels = read16(fmt + 2);
    uint32_t rate = read32(fmt + 4);
    uint32_t blockSize = read16(fmt + 12);
    uint32_t bits = read16(fmt + 14);
    if (formatTag != FORMAT_PCM) return "its samples are not plain PCM (format " + wholeNumberText(formatTag) + ")";
    if (channels != 1 && channels != 2) return wholeNumberText(channels) + " channels; a sound has 1 or 2";
    if (bits != 8 && bits != 16) return wholeNumberText(bits) + " bits per sample; a sound has 8 or 16";
    if (rate < static_cast<uint32_t>(WAV_MIN_RATE) || rate > static_cast<uint32_t>(WAV_MAX_RATE)) {
        return "a rate of " + wholeNumberText(rate) + " Hz; a sound has " + wholeNumberText(WAV_MIN_RATE) + " to " +
               wholeNumberText(WAV_MAX_RATE) + " Hz";
    }
    uint32_t wanted = channels * bits / 8;
    if (blockSize != wanted) {
        return "a block size of " + wholeNumberText(blockSize) + " bytes where " + wholeNumberText(channels) +
               " channels of " + wholeNumberText(bits) + " bits take " + wholeNumberText(wanted);
    }
    return "";
}

std::string wavFault(const uint8_t* bytes, int32_t size) {
    if (size < RIFF_HEADER_SIZE || !named(bytes, "RIFF") || !named(bytes + 8, "WAVE")) {
        return "it is not a RIFF WAVE file";
    }
    // The size in the RIFF header is often wrong and the mixer does not rely on it: the chunks
    // are walked to the end of the file instead. But the handheld's SDL takes a size that reads
    // "WAVE" for a header without one, then reads every chunk four bytes early, and would try
    // to allocate whatever size it finds there.
    if (named(bytes + 4, "WAVE")) return "its RIFF size reads as the word WAVE";
    int32_t at = RIFF_HEADER_SIZE;
    int32_t haveFormat = 0;
    uint32_t blockSize = 0;
    while (size - at >= CHUNK_HEADER_SIZE) {
        const uint8_t* chunk = bytes + at;
        uint32_t bodySize = read32(chunk + 4);
        int32_t left = size - at - CHUNK_HEADER_SIZE;
        // Compared unsigned, so that no size however large wraps the walk round.
        int32_t fits = bodySize <= static_cast<uint32_t>(left);
        if (named(chunk, "data")) {
            if (!haveFormat) return "its data chunk comes before its fmt chunk";
            if (!fits) return "its data chunk runs past the end of the file";
            if (bodySize < blockSize) return "its data chunk holds no samples";
            return "";
        }
        if (!fits) return "a chunk runs past the end of the file";
        // The handheld's SDL reads no padding byte after a chunk of odd size: it would take the
        // padding for the next chunk's name and a size from the bytes after it, and try to
        // allocate that much.
        if (bodySize % 2 == 1) return "a chunk of odd size comes before its data chunk";
        if (named(chunk, "fmt ") && !haveFormat) {
            if (bodySize < static_cast<uint32_t>(FMT_PCM_SIZE)) return "its fmt chunk is too short";
            std::string fault = formatFault(chunk + CHUNK_HEADER_SIZE);
            if (!fault.empty()) return fault;
            haveFormat = 1;
            blockSize = read16(chunk + CHUNK_HEADER_SIZE + 12);
        }
        at += CHUNK_HEADER_SIZE + static_cast<int32_t>(bodySize);
    }
    if (!haveFormat) return "it has no fmt chunk";
    return "it has no data chunk";
}
