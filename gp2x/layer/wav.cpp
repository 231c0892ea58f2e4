// Sounds from WAV files (PCM, 8 or 16 bits, mono or stereo), made the mixer's own: signed
// 16-bit stereo at its rate.
#include <stdlib.h>
#include <string.h>

#include "SDL_mixer.h"
#include "gp2x/layer/layer.h"
#include "gp2x/layer/read_all.h"

// Loads a RIFF WAVE file, read whole from an SDL_RWops, into a Mix_Chunk whose buffer holds 4-byte
// frames of two signed 16-bit samples at the mixer's rate. Mix_LoadWAV_RW asks the mixer for its
// rate, reads all the bytes and passes them to chunkFromWav. That function walks the chunks: a fmt
// chunk fills a WavFormat, and the first data chunk after it is converted by chunkFromSamples. A
// data chunk met before any fmt chunk is an error. The chunk owns its converted buffer, so the
// file's bytes are freed at once.
static const uint32_t RIFF_HEADER_BYTES = 12;
static const uint32_t CHUNK_HEADER_BYTES = 8;
static const uint32_t PCM_FORMAT_BYTES = 16;
static const int PCM = 1;

static uint32_t little32(const Uint8* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
           static_cast<uint32_t>(bytes[3]) << 24;
}
static uint16_t little16(const Uint8* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

struct WavFormat {
    int channels;
    uint32_t rate;
    int bits;
};

// One sample of one channel of a source frame, as signed 16 bits.
static int16_t sourceSample(const Uint8* frame, const WavFormat& format, int channel) {
    // 8-bit PCM is unsigned and centred on 128, so 200 becomes 72 << 8 = 18432 and 0 becomes
    // -32768.
    if (format.bits == 8) return static_cast<int16_t>((frame[channel] - 128) << 8);
    // 16-bit PCM is little-endian signed; the cast reads the assembled bits as negative where the
    // top bit is set.
    return static_cast<int16_t>(little16(frame + 2 * channel));
}

// The samples made stereo at the mixer's rate, each output frame taking the source frame at
// its time.
static Mix_Chunk* chunkFromSamples(const Uint8* samples, uint32_t bytes, const WavFormat& format, int rate) {
    uint32_t frameBytes = static_cast<uint32_t>(format.channels * format.bits / 8);
    // Trailing bytes that do not make a whole frame are dropped.
    uint32_t sourceFrames = bytes / frameBytes;
    // For example, 1000 frames at 11025 Hz for a 44100 Hz mixer give 4000 output frames.
    uint32_t frames = static_cast<uint32_t>(static_cast<uint64_t>(sourceFrames) * rate / format.rate);
    Mix_Chunk* chunk = static_cast<Mix_Chunk*>(calloc(1, sizeof(Mix_Chunk)));
    Uint8* out = static_cast<Uint8*>(malloc(frames * 4 + 4));
    if (chunk == NULL || out == NULL) {
        free(chunk);
        free(out);
        setLayerError("out of memory for a sound");
        return NULL;
    }
    for (uint32_t frame = 0; frame < frames; ++frame) {
        // Each output frame takes the source frame at or before its time: frame 3 at 44100 from
        // 11025 reads 3 * 11025 / 44100 = 0. Because frame < frames, from always stays below
        // sourceFrames.
        uint32_t from = static_cast<uint32_t>(static_cast<uint64_t>(frame) * format.rate / rate);
        const Uint8* source = samples + from * frameBytes;
        int16_t left = sourceSample(source, format, 0);
        int16_t right = format.channels == 2 ? sourceSample(source, format, 1) : left;
        // Samples are stored in the host's byte order, as the mixer reads them.
        memcpy(out + frame * 4, &left, 2);
        memcpy(out + frame * 4 + 2, &right, 2);
    }
    chunk->allocated = 1;
    chunk->abuf = out;
    chunk->alen = frames * 4;
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

// Walks the chunks of a RIFF WAVE file to its fmt and data chunks.
static Mix_Chunk* chunkFromWav(const Uint8* bytes, uint32_t size, int rate) {
    if (size < RIFF_HEADER_BYTES || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0) {
        setLayerError("it is not a RIFF WAVE file");
        return NULL;
    }
    WavFormat format = {0, 0, 0};
    uint32_t at = RIFF_HEADER_BYTES;
    while (size - at >= CHUNK_HEADER_BYTES) {
        const Uint8* chunk = bytes + at;
        uint32_t body = little32(chunk + 4);
        // This check keeps each chunk body inside the file before it is read.
        if (body > size - at - CHUNK_HEADER_BYTES) {
            setLayerError("a chunk runs past the end of the file");
            return NULL;
        }
        // A fmt chunk shorter than 16 bytes is skipped rather than rejected, and a later fmt chunk
        // overrides an earlier one.
        if (memcmp(chunk, "fmt ", 4) == 0 && body >= PCM_FORMAT_BYTES) {
            const Uint8* fmt = chunk + CHUNK_HEADER_BYTES;
            format.channels = little16(fmt + 2);
            format.rate = little32(fmt + 4);
            format.bits = little16(fmt + 14);
            // The fields follow the WAV layout: format tag at 0, channels at 2, rate at 4 and bits
            // per sample at 14.
            if (little16(fmt) != PCM || (format.channels != 1 && format.channels != 2) ||
                (format.bits != 8 && format.bits != 16) || format.rate == 0) {
                setLayerError("its samples are not 8- or 16-bit PCM in 1 or 2 channels");
                return NULL;
            }
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (format.channels == 0) {
                setLayerError("its data chunk comes before its fmt chunk");
                return NULL;
            }
            return chunkFromSamples(chunk + CHUNK_HEADER_BYTES, body, format, rate);
        }
        // Chunk bodies are padded to even length, so a 5-byte body advances 8 + 5 + 1 = 14 bytes.
        at += CHUNK_HEADER_BYTES + body + (body & 1);
    }
    setLayerError("it has no data chunk");
    return NULL;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int freeSource) {
    if (source == NULL) return NULL;
    int rate = 0;
    Mix_Chunk* chunk = NULL;
    Uint8* bytes = NULL;
    size_t size = 0;
    // Mix_QuerySpec returns 0 until the audio device is opened.
    if (!Mix_QuerySpec(&rate, NULL, NULL)) {
        setLayerError("Audio device hasn't been opened");
    } else if (!readAll(source, &bytes, &size)) {
        setLayerError("the sound could not be read");
    } else {
        chunk = chunkFromWav(bytes, static_cast<uint32_t>(size), rate);
    }
    // The bytes are freed on every path, and the source is closed even when loading failed.
    free(bytes);
    if (freeSource) SDL_RWclose(source);
    return chunk;
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    if (chunk == NULL) return;
    // A channel still playing it falls silent first.
    haltChunk(chunk);
    if (chunk->allocated) free(chunk->abuf);
    free(chunk);
}
