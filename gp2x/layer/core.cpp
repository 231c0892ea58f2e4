// SDL's start and end on the handheld, and its error message.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

#include "SDL_mixer.h"
#include "gp2x/layer/layer.h"
#include "gp2x/runtime/linux.h"

static char errorText[256] = "";
static uint32_t subsystemsUp = 0;

void setLayerError(const char* message) {
    strncpy(errorText, message, sizeof errorText - 1);
    errorText[sizeof errorText - 1] = '\0';
}

// The last failure's reason, as SDL keeps one message.
const char* SDL_GetError() { return errorText; }

void SDL_SetError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(errorText, sizeof errorText, format, arguments);
    va_end(arguments);
}

// Nothing to bring up: each device opens with the call that first needs it (the video mode,
// the joystick, the mixer).
int SDL_Init(Uint32 subsystems) {
    subsystemsUp |= subsystems;
    setLayerError("");
    return 0;
}

int SDL_InitSubSystem(Uint32 subsystems) {
    subsystemsUp |= subsystems;
    return 0;
}

// Closes every device still open; the screen's memory is freed by SDL_FreeSurface.
void SDL_Quit() {
    Mix_CloseAudio();
    closeButtons();
    closeFramebuffer();
    subsystemsUp = 0;
}

// Ticks count from the first reading, as SDL counts them from its start.
static struct timeval clockStart;
static int clockStarted = 0;

Uint32 SDL_GetTicks() {
    struct timeval now;
    gettimeofday(&now, NULL);
    if (!clockStarted) {
        clockStart = now;
        clockStarted = 1;
    }
    int64_t ms = (static_cast<int64_t>(now.tv_sec) - clockStart.tv_sec) * 1000 + (now.tv_usec - clockStart.tv_usec) / 1000;
    return static_cast<Uint32>(ms);
}

// Every sleep of the game is the sound's time too: the mixer plays out `ms` of sound first (no
// thread of its own mixes here), then the rest of the time is slept. Where the sound device
// holds more than it needs, only that surplus is slept, so the device's clock paces the game
// and the sound never runs dry.
void SDL_Delay(Uint32 ms) {
    Uint32 started = SDL_GetTicks();
    int32_t ahead = playSoundFor(ms);
    Uint32 spent = SDL_GetTicks() - started;
    Uint32 sleep = 0;
    if (ahead >= 0) {
        sleep = static_cast<Uint32>(ahead) < ms ? static_cast<Uint32>(ahead) : ms;
    } else if (spent < ms) {
        sleep = ms - spent;
    }
    if (sleep == 0) return;
    struct timespec wanted;
    wanted.tv_sec = sleep / 1000;
    wanted.tv_nsec = static_cast<long>(sleep % 1000) * 1000000L;
    nanosleep(&wanted, NULL);
}
