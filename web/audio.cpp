// The sound device of the page. A web page has no audio thread to run SDL's mixing callback,
// so SDL is built without its audio drivers and these functions stand in for SDL's device
// calls: the mixer opens this device, and the frame loop's sleeps run its callback for the
// sound that is due by the real clock. The samples go to the page's Web Audio graph.
#include <SDL.h>
#include <emscripten.h>

#include <cstring>

#include "web/page.h"

struct SoundDevice {
    int open;
    int paused;
    SDL_AudioSpec format;
    double startMs;     // real time when the device opened
    double framesMixed;  // sample frames mixed since then
};

static SoundDevice device;

// One block as the device asked for it: 128 stereo frames of 16 bits.
static const int MAX_BLOCK_BYTES = 4096;
static Uint8 block[MAX_BLOCK_BYTES];
// The mixer runs this far ahead of the real clock, so the page never runs dry between sleeps.
static const double LEAD_MS = 60;
// After a long stall (a busy page) at most this much is caught up; the rest is skipped. A
// hidden page holds the clock instead (holdSoundClock).
static const double MAX_CATCH_UP_MS = 2000;

// Hands one block to the page's queue; the page drops it while sound has not started.
EM_JS(void, queuePageSound, (const Uint8* samples, int frames, int channels, int rate), {
    if (window.eggrunSound) window.eggrunSound.queue(HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels), channels, rate);
});

extern "C" {

// SDL's own mixing helper reads the device's format from here; with none it mixes 16-bit
// samples, the format this device always takes.
void* current_audio = nullptr;

int SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained) {
    if (device.open) {
        SDL_SetError("Audio device is already opened");
        return -1;
    }
    int bytesPerSample = (desired->format & 0xFF) / 8;
    int size = desired->samples * desired->channels * bytesPerSample;
    if (desired->callback == nullptr || desired->format != AUDIO_S16LSB || size <= 0 || size > MAX_BLOCK_BYTES) {
        SDL_SetError("the page plays 16-bit samples in blocks of up to %d bytes", MAX_BLOCK_BYTES);
        return -1;
    }
    device.format = *desired;
    device.format.silence = 0;
    device.format.size = static_cast<Uint32>(size);
    device.open = 1;
    device.paused = 1;
    device.startMs = emscripten_get_now();
    device.framesMixed = 0;
    if (obtained != nullptr) *obtained = device.format;
    return 0;
}

void SDL_CloseAudio(void) { device = SoundDevice{}; }

void SDL_PauseAudio(int pauseOn) {
    if (device.open) device.paused = pauseOn;
}

SDL_audiostatus SDL_GetAudioStatus(void) {
    if (!device.open) return SDL_AUDIO_STOPPED;
    return device.paused ? SDL_AUDIO_PAUSED : SDL_AUDIO_PLAYING;
}

// The game has one thread and the callback runs only inside the frame loop's sleeps: there
// is nothing to lock against.
void SDL_LockAudio(void) {}
void SDL_UnlockAudio(void) {}

// SDL's window caption is also handed to the sound device, for drivers that show one.
void SDL_Audio_SetCaption(const char* caption) { (void)caption; }

}  // extern "C"

void holdSoundClock(double ms) {
    if (device.open) device.startMs += ms;
}

void mixDueSound() {
    if (!device.open) return;
    double now = emscripten_get_now();
    double rate = device.format.freq;
    double due = (now - device.startMs + LEAD_MS) * rate / 1000;
    if (due - device.framesMixed > MAX_CATCH_UP_MS * rate / 1000) {
        device.framesMixed = due - MAX_CATCH_UP_MS * rate / 1000;
    }
    int frames = device.format.samples;
    int size = static_cast<int>(device.format.size);
    while (device.framesMixed + frames <= due) {
        std::memset(block, 0, size);
        if (!device.paused) device.format.callback(device.format.userdata, block, size);
        queuePageSound(block, frames, device.format.channels, device.format.freq);
        device.framesMixed += frames;
    }
}
