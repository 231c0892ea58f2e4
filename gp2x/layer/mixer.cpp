// The eight channels of the game's sounds, mixed on the game thread (the handheld's program has
// no other) into OSS's /dev/dsp as signed 16-bit stereo: every sleep of the game plays out its
// own length of sound (SDL_Delay), so at 40 passes a second each pass writes one pass's worth.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "SDL_mixer.h"
#include "gp2x/layer/layer.h"
#include "gp2x/runtime/linux.h"

// OSS's requests: the sample format, the channels, the rate, the fragments, the room left.
static const unsigned long DSP_SET_FORMAT = 0xC0045005;
static const unsigned long DSP_SET_CHANNELS = 0xC0045006;
static const unsigned long DSP_SET_RATE = 0xC0045002;
static const unsigned long DSP_SET_FRAGMENTS = 0xC004500A;
static const unsigned long DSP_GET_ROOM = 0x8010500C;
static const int OSS_SIGNED_16_LITTLE = 0x10;
// Eight fragments of 512 bytes (2^9): about 93 ms of sound at 11025 Hz stereo.
static const int FRAGMENTS = 0x00080009;
// The sound the device keeps ahead of what plays: two passes.
static const int32_t LEAD_MS = 50;
static const int32_t BYTES_PER_FRAME = 4;
static const int32_t MOST_MIX_FRAMES = 1024;

struct Channel {
    Mix_Chunk* chunk;  // null: silent
    Uint32 at;         // bytes of the chunk played
    int loopsLeft;
    int volume;        // 0..MIX_MAX_VOLUME
};

struct SoundRoom {
    int fragments;
    int fragmentsTotal;
    int fragmentSize;
    int bytes;
};

static int mixerOpen = 0;
static int soundDevice = -1;  // -1 with the mixer open: SDL_AUDIODRIVER=dummy, sound dropped
static int mixerRate = 0;
static int channelCount = MIX_CHANNELS;
static Channel channels[MIX_CHANNELS];
// Thousandths of a frame owed from the sleeps so far, so that 25 ms a pass adds up exactly.
static uint32_t owedFraction = 0;

// Opens /dev/dsp for signed 16-bit stereo at the rate asked, every channel silent at full
// volume. SDL_AUDIODRIVER=dummy mixes and drops the sound, as the desktop's dummy driver does.
int Mix_OpenAudio(int rate, Uint16 format, int outputChannels, int bufferFrames) {
    (void)bufferFrames;
    if (format != AUDIO_S16LSB || outputChannels != 2 || rate <= 0) {
        setLayerError("the handheld's mixer plays signed 16-bit little-endian stereo only");
        return -1;
    }
    if (mixerOpen) return 0;
    const char* driver = getenv("SDL_AUDIODRIVER");
    soundDevice = -1;
    if (driver == NULL || strcmp(driver, "dummy") != 0) {
        soundDevice = open(SOUND_DEVICE, O_WRONLY);
        if (soundDevice < 0) {
            SDL_SetError("cannot open %s", SOUND_DEVICE);
            return -1;
        }
        // A stand-in file answers none of these: it takes the samples as they come.
        int value = FRAGMENTS;
        ioctl(soundDevice, DSP_SET_FRAGMENTS, &value);
        value = OSS_SIGNED_16_LITTLE;
        ioctl(soundDevice, DSP_SET_FORMAT, &value);
        value = outputChannels;
        ioctl(soundDevice, DSP_SET_CHANNELS, &value);
        value = rate;
        ioctl(soundDevice, DSP_SET_RATE, &value);
    }
    mixerRate = rate;
    channelCount = MIX_CHANNELS;
    memset(channels, 0, sizeof channels);
    for (int i = 0; i < MIX_CHANNELS; ++i) channels[i].volume = MIX_MAX_VOLUME;
    owedFraction = 0;
    mixerOpen = 1;
    return 0;
}

// Closes the sound device; every channel falls silent.
void Mix_CloseAudio() {
    if (!mixerOpen) return;
    if (soundDevice >= 0) close(soundDevice);
    soundDevice = -1;
    memset(channels, 0, sizeof channels);
    mixerOpen = 0;
}

// 1 with the format the mixer plays while it is open, else 0.
int Mix_QuerySpec(int* rate, Uint16* format, int* outputChannels) {
    if (!mixerOpen) return 0;
    if (rate != NULL) *rate = mixerRate;
    if (format != NULL) *format = AUDIO_S16LSB;
    if (outputChannels != NULL) *outputChannels = 2;
    return 1;
}

// Fewer channels silence the ones beyond; never more than the eight the game uses.
int Mix_AllocateChannels(int count) {
    if (count < 0) return channelCount;
    if (count > MIX_CHANNELS) count = MIX_CHANNELS;
    for (int i = count; i < MIX_CHANNELS; ++i) channels[i].chunk = NULL;
    channelCount = count;
    return channelCount;
}

static int validChannel(int channel) { return channel >= 0 && channel < channelCount; }

// Starts the chunk from its beginning on the channel (the first free one for -1), replacing
// what played there; `loops` more times after the first. The game never limits the time.
int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    (void)ticks;
    if (chunk == NULL) {
        setLayerError("Tried to play a NULL chunk");
        return -1;
    }
    if (!mixerOpen) {
        setLayerError("the mixer is not open");
        return -1;
    }
    if (channel == -1) {
        for (int i = 0; i < channelCount && channel == -1; ++i) {
            if (channels[i].chunk == NULL) channel = i;
        }
        if (channel == -1) {
            setLayerError("No free channels available");
            return -1;
        }
    }
    if (!validChannel(channel)) {
        setLayerError("no such channel");
        return -1;
    }
    channels[channel].chunk = chunk;
    channels[channel].at = 0;
    channels[channel].loopsLeft = loops;
    return channel;
}

// Silences the channel, or every channel for -1.
int Mix_HaltChannel(int channel) {
    for (int i = 0; i < channelCount; ++i) {
        if (channel == -1 || channel == i) channels[i].chunk = NULL;
    }
    return 0;
}

void haltChunk(const Mix_Chunk* chunk) {
    for (int i = 0; i < MIX_CHANNELS; ++i) {
        if (channels[i].chunk == chunk) channels[i].chunk = NULL;
    }
}

// A channel plays until the last of its sound has been mixed; -1 counts the channels playing.
int Mix_Playing(int channel) {
    if (channel == -1) {
        int playing = 0;
        for (int i = 0; i < channelCount; ++i) playing += channels[i].chunk != NULL;
        return playing;
    }
    return validChannel(channel) && channels[channel].chunk != NULL ? 1 : 0;
}

// Sets a channel's volume (all of them for -1) unless volume is negative; returns the volume
// before (their average for -1).
int Mix_Volume(int channel, int volume) {
    if (volume > MIX_MAX_VOLUME) volume = MIX_MAX_VOLUME;
    if (channel == -1) {
        int sum = 0;
        for (int i = 0; i < channelCount; ++i) {
            sum += channels[i].volume;
            if (volume >= 0) channels[i].volume = volume;
        }
        return channelCount > 0 ? sum / channelCount : 0;
    }
    if (!validChannel(channel)) return 0;
    int before = channels[channel].volume;
    if (volume >= 0) channels[channel].volume = volume;
    return before;
}

static int16_t clampSample(int32_t value) {
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return static_cast<int16_t>(value);
}

// Mixes `frames` frames of every playing channel into out; a chunk that ends stops its channel
// (or starts again while it has loops left).
static void mixFrames(int16_t* out, int32_t frames) {
    static int32_t sums[MOST_MIX_FRAMES * 2];
    memset(sums, 0, sizeof(int32_t) * frames * 2);
    for (int i = 0; i < channelCount; ++i) {
        Channel& channel = channels[i];
        for (int32_t frame = 0; frame < frames && channel.chunk != NULL; ++frame) {
            if (channel.at + BYTES_PER_FRAME > channel.chunk->alen) {
                if (channel.loopsLeft != 0) {
                    if (channel.loopsLeft > 0) --channel.loopsLeft;
                    channel.at = 0;
                    if (channel.chunk->alen < static_cast<Uint32>(BYTES_PER_FRAME)) channel.chunk = NULL;
                } else {
                    channel.chunk = NULL;
                }
                if (channel.chunk == NULL) break;
            }
            int16_t left, right;
            memcpy(&left, channel.chunk->abuf + channel.at, sizeof left);
            memcpy(&right, channel.chunk->abuf + channel.at + 2, sizeof right);
            int32_t scale = channel.volume * channel.chunk->volume;
            sums[frame * 2] += left * scale / (MIX_MAX_VOLUME * MIX_MAX_VOLUME);
            sums[frame * 2 + 1] += right * scale / (MIX_MAX_VOLUME * MIX_MAX_VOLUME);
            channel.at += BYTES_PER_FRAME;
        }
        // The last frame played ends the channel now, as the mixer finds it done.
        if (channel.chunk != NULL && channel.loopsLeft == 0 && channel.at + BYTES_PER_FRAME > channel.chunk->alen) {
            channel.chunk = NULL;
        }
    }
    for (int32_t i = 0; i < frames * 2; ++i) out[i] = clampSample(sums[i]);
}

// How far the device's queue runs beyond the lead, in ms; -1 when it cannot tell.
static int32_t soundAhead() {
    SoundRoom room;
    if (soundDevice < 0 || ioctl(soundDevice, DSP_GET_ROOM, &room) != 0) return -1;
    int32_t queued = room.fragmentsTotal * room.fragmentSize - room.bytes;
    int32_t queuedMs = queued * 1000 / (mixerRate * BYTES_PER_FRAME);
    return queuedMs > LEAD_MS ? queuedMs - LEAD_MS : 0;
}

int32_t playSoundFor(uint32_t ms) {
    if (!mixerOpen) return -1;
    uint64_t owed = static_cast<uint64_t>(ms) * mixerRate + owedFraction;
    uint32_t frames = static_cast<uint32_t>(owed / 1000);
    owedFraction = static_cast<uint32_t>(owed % 1000);
    static int16_t block[MOST_MIX_FRAMES * 2];
    while (frames > 0) {
        int32_t now = frames < static_cast<uint32_t>(MOST_MIX_FRAMES) ? static_cast<int32_t>(frames) : MOST_MIX_FRAMES;
        mixFrames(block, now);
        if (soundDevice >= 0) {
            const char* bytes = reinterpret_cast<const char*>(block);
            int32_t left = now * BYTES_PER_FRAME;
            while (left > 0) {
                ssize_t written = write(soundDevice, bytes, static_cast<size_t>(left));
                if (written <= 0) break;
                bytes += written;
                left -= static_cast<int32_t>(written);
            }
        }
        frames -= static_cast<uint32_t>(now);
    }
    return soundAhead();
}
