// The canvas, the keys, the sleeps and the reports to the page.
#include "web/page.h"

#include <emscripten.h>

#include <cstdint>

#include "shell/controls.h"

int paintEveryFlip = 1;

static const int MAX_SCREEN_PIXELS = 320 * 240;
static uint32_t screenColours[MAX_SCREEN_PIXELS];
static uint8_t screenIndices[MAX_SCREEN_PIXELS];

EM_JS(void, putPageScreen, (const uint32_t* colours, const uint8_t* indices, int width, int height), {
    if (window.eggrunScreen) {
        window.eggrunScreen.put(HEAPU8.subarray(colours, colours + width * height * 4),
                                HEAPU8.subarray(indices, indices + width * height), width, height);
    }
});

void paintScreen() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr || screen->format->BitsPerPixel != 8 || screen->format->palette == nullptr) return;
    int width = screen->w;
    int height = screen->h;
    if (width * height > MAX_SCREEN_PIXELS) return;
    const SDL_Color* palette = screen->format->palette->colors;
    int paletteSize = screen->format->palette->ncolors;
    SDL_LockSurface(screen);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < width; ++x) {
            uint8_t index = row[x];
            SDL_Color colour = index < paletteSize ? palette[index] : SDL_Color{0, 0, 0, 0};
            // The canvas takes red, green, blue and opacity bytes in that order.
            screenColours[y * width + x] = colour.r | colour.g << 8 | colour.b << 16 | 0xFFu << 24;
            screenIndices[y * width + x] = index;
        }
    }
    SDL_UnlockSurface(screen);
    putPageScreen(screenColours, screenIndices, width, height);
}

// The game flips through here: SDL's dummy video driver shows nothing, so the canvas is
// painted from the screen surface once SDL has finished the flip.
extern "C" int __real_SDL_Flip(SDL_Surface* screen);
extern "C" int __wrap_SDL_Flip(SDL_Surface* screen) {
    int result = __real_SDL_Flip(screen);
    if (paintEveryFlip) paintScreen();
    return result;
}

// A pass of the frame loop lasts its 25 ms sleep plus the frame's own work, a small part of a
// millisecond on the handheld. In the page the painting, the sound and the browser's timers add
// several milliseconds more; that share comes off the sleep, so that a sleep ends as long after
// the previous one as asked. The timers' usual lateness is learnt and asked for early.
static double lastWakeMs = -1;
static double timerLateMs = 0;
static const double MAX_TIMER_LATE_MS = 10;

void pageDelay(Uint32 ms) {
    mixDueSound();
    double now = emscripten_get_now();
    double wake = now + ms;
    if (lastWakeMs >= 0 && now - lastWakeMs < ms) wake = lastWakeMs + ms;
    double sleep = wake - now - timerLateMs;
    if (sleep < 0) sleep = 0;
    unsigned asked = static_cast<unsigned>(sleep + 0.5);
    emscripten_sleep(asked);
    double woke = emscripten_get_now();
    // A running average over the last eight or so sleeps; a stall (a hidden tab) counts little.
    double late = woke - now - asked;
    if (late > MAX_TIMER_LATE_MS) late = MAX_TIMER_LATE_MS;
    if (late < 0) late = 0;
    timerLateMs += (late - timerLateMs) / 8;
    lastWakeMs = woke;
    mixDueSound();
}

// The oldest key the page has collected as a type and an SDL key code (type << 16 | code),
// or -1 when there is none.
EM_JS(int, takePageKey, (), {
    return window.eggrunKeys ? window.eggrunKeys.take() : -1;
});

int pagePollEvent(SDL_Event* event) {
    for (int key = takePageKey(); key >= 0; key = takePageKey()) {
        SDL_Event pressed = keyEvent((key >> 16) == 1 ? SDL_KEYDOWN : SDL_KEYUP, static_cast<SDLKey>(key & 0xFFFF));
        SDL_PushEvent(&pressed);
    }
    return SDL_PollEvent(event);
}

EM_JS(void, reportPassToPage, (int pass, int state, int runnerX, int runnerY), {
    if (window.eggrunPage) window.eggrunPage.pass(pass, state, runnerX, runnerY);
});
EM_JS(void, reportEndToPage, (const char* how), {
    if (window.eggrunPage) window.eggrunPage.ended(UTF8ToString(how));
});
EM_JS(void, reportErrorToPage, (const char* message), {
    if (window.eggrunPage) window.eggrunPage.error(UTF8ToString(message));
});
EM_JS(void, reportReplayToPage, (int passesRun, const char* stateLine), {
    if (window.eggrunPage) window.eggrunPage.replayDone(passesRun, UTF8ToString(stateLine));
});

EM_JS(void, keepBestScoreFileInPage, (const char* path), {
    if (window.eggrunPage) window.eggrunPage.keepBestScore(FS.readFile(UTF8ToString(path), {encoding: 'utf8'}));
});

void keepBestScoreInPage(const char* path) { keepBestScoreFileInPage(path); }

void reportPass(int pass, int state, int runnerX, int runnerY) { reportPassToPage(pass, state, runnerX, runnerY); }
void reportEnded(const char* how) { reportEndToPage(how); }
void reportError(const char* message) { reportErrorToPage(message); }
void reportReplayDone(int passesRun, const char* stateLine) { reportReplayToPage(passesRun, stateLine); }
