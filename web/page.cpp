// The canvas, the keys and pads, the sleeps and the reports to the page, and what the page's
// script asks of the game.
#include "web/page.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "drive/movie.h"
#include "drive/pad.h"
#include "drive/recording.h"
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
// the previous one was due as asked. The timers' usual lateness is learnt and asked for early,
// and what a timer still fires late is made up on the next sleep: anchored to when the wake was
// due, not to when it came, the passes keep their 40 a second on average.
static double dueWakeMs = -1;
static double timerLateMs = 0;
static const double MAX_TIMER_LATE_MS = 10;

// The pace the player chose, in percent of the game's own: the game's clock runs that much
// slower than the real one, and its sleeps last that much longer.
static const int32_t FULL_PACE = 100;

// The game's clock: the real time the game was let run, slowed to the pace it ran at. Time
// the page held the game (hidden or paused) does not count.
static double gameClockMs = 0;
static double gameClockRealMs = -1;

// 1 while the page is hidden (another tab, a locked phone).
EM_JS(int, pageHidden, (), {
    return document.hidden ? 1 : 0;
});

// 1 while the player has paused the game.
EM_JS(int, pagePaused, (), {
    return window.eggrunOptions && window.eggrunOptions.paused ? 1 : 0;
});

// The pace the player chose: 100, 75 or 50 percent.
EM_JS(int, pagePace, (), {
    return window.eggrunOptions ? window.eggrunOptions.pace : 100;
});

// The game's master volume the player chose, 0 to 128 (0 with the sound off).
EM_JS(int, pageVolume, (), {
    return window.eggrunOptions ? window.eggrunOptions.volume : 128;
});

// Gives the page back until it is shown and the game is not paused.
EM_ASYNC_JS(void, waitUntilGoOn, (), {
    await new Promise((resolve) => {
        const goOn = () => {
            if (document.hidden || (window.eggrunOptions && window.eggrunOptions.paused)) return;
            document.removeEventListener('visibilitychange', goOn);
            window.removeEventListener('eggrun-go-on', goOn);
            resolve();
        };
        document.addEventListener('visibilitychange', goOn);
        window.addEventListener('eggrun-go-on', goOn);
        goOn();
    });
});

static int32_t playerPace() {
    int32_t pace = pagePace();
    return pace > 0 && pace <= FULL_PACE ? pace : FULL_PACE;
}

// Moves the game's clock on by the real time since it was last read, at the pace now chosen.
static void runGameClock() {
    double now = emscripten_get_now();
    if (gameClockRealMs >= 0) gameClockMs += (now - gameClockRealMs) * playerPace() / FULL_PACE;
    gameClockRealMs = now;
}

Uint32 pageTicks() {
    runGameClock();
    return static_cast<Uint32>(gameClockMs);
}

// The game's master volume follows the page's: the mixer's channels are set between passes.
static void followPageVolume() {
    int32_t volume = pageVolume();
    if (volume >= 0 && volume <= MAX_VOLUME && volume != masterVolume) changeVolume(volume - masterVolume);
}

void pageDelay(Uint32 ms) {
    followPageVolume();
    mixDueSound();
    runGameClock();
    double now = emscripten_get_now();
    double real = static_cast<double>(ms) * FULL_PACE / playerPace();
    double wake = dueWakeMs < 0 ? now + real : dueWakeMs + real;
    // A run more than a sleep behind (a busy page) starts afresh: no burst of short passes.
    if (wake < now) wake = now;
    double sleep = wake - now - timerLateMs;
    if (sleep < 0) sleep = 0;
    unsigned asked = static_cast<unsigned>(sleep + 0.5);
    emscripten_sleep(asked);
    double woke = emscripten_get_now();
    // A running average over the last eight or so sleeps; a stall counts little.
    double late = woke - now - asked;
    if (late > MAX_TIMER_LATE_MS) late = MAX_TIMER_LATE_MS;
    if (late < 0) late = 0;
    timerLateMs += (late - timerLateMs) / 8;
    dueWakeMs = wake;
    // A hidden page or a paused game holds the game inside this pass: nothing runs and nothing
    // sounds until it goes on, and then the pass goes on and the passes after it keep their pace
    // from there, with the held time neither caught up nor mixed nor on the game's clock.
    if (pageHidden() || pagePaused()) {
        runGameClock();
        waitUntilGoOn();
        double shown = emscripten_get_now();
        holdSoundClock(shown - woke);
        dueWakeMs = shown;
        gameClockRealMs = shown;
        followPageVolume();
    }
    mixDueSound();
}

// The oldest key the page has collected as a type and an SDL key code (type << 16 | code),
// or -1 when there is none.
EM_JS(int, takePageKey, (), {
    return window.eggrunKeys ? window.eggrunKeys.take() : -1;
});

// The standard layout's buttons that press a handheld button, as the desktop's default layout
// has them: A, B, X, Y jump as the handheld's own, Back (Select) quits, Start starts.
struct PagePadButton {
    int32_t padButton;
    int32_t handheldButton;
};

static const PagePadButton PAGE_PAD_BUTTONS[] = {
    {0, BUTTON_A},
    {1, BUTTON_B},
    {2, BUTTON_X},
    {3, BUTTON_Y},
    {8, BUTTON_SELECT},  // Back, Select
    {9, BUTTON_START},
};

// The standard layout's d-pad buttons.
static const int32_t PAD_DPAD_UP = 12;
static const int32_t PAD_DPAD_DOWN = 13;
static const int32_t PAD_DPAD_LEFT = 14;
static const int32_t PAD_DPAD_RIGHT = 15;

// The pad as the last pass saw it: its buttons pressed, one bit each, and the stick buttons
// that its left stick and its d-pad hold down.
static int32_t padButtonsHeld = 0;
static int32_t padStickHeld = NO_STICK_BUTTON;
static int32_t padDpadHeld = NO_STICK_BUTTON;

// The page's pad now: the buttons pressed, one bit each, and the left stick's two axes from
// -32767 to 32767 in stick[0] (across) and stick[1] (down); no pad reads as nothing pressed.
EM_JS(int, readPagePad, (int32_t* stick), {
    const pad = window.eggrunPads ? window.eggrunPads.read() : null;
    HEAP32[stick >> 2] = pad ? pad.across : 0;
    HEAP32[(stick >> 2) + 1] = pad ? pad.down : 0;
    return pad ? pad.buttons : 0;
});

static int32_t padPressed(int32_t buttons, int32_t padButton) { return (buttons >> padButton) & 1; }

static void pushEvent(SDL_Event event) { SDL_PushEvent(&event); }

static void pushStickMove(int32_t& held, int32_t across, int32_t down) {
    SDL_Event moved[2];
    int32_t count = moveStickButton(held, across, down, moved);
    for (int32_t i = 0; i < count; ++i) pushEvent(moved[i]);
}

// Turns what changed on the pad since the last pass into the handheld's button events, as the
// desktop's pads do.
static void queuePadEvents() {
    int32_t stick[2] = {0, 0};
    int32_t buttons = readPagePad(stick);
    for (const PagePadButton& entry : PAGE_PAD_BUTTONS) {
        int32_t pressed = padPressed(buttons, entry.padButton);
        if (pressed == padPressed(padButtonsHeld, entry.padButton)) continue;
        pushEvent(buttonEvent(pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, entry.handheldButton));
    }
    padButtonsHeld = buttons;
    pushStickMove(padStickHeld, stickAxisDirection(stick[0], STICK_DEAD_ZONE),
                  stickAxisDirection(stick[1], STICK_DEAD_ZONE));
    int32_t across = padPressed(buttons, PAD_DPAD_RIGHT) - padPressed(buttons, PAD_DPAD_LEFT);
    int32_t down = padPressed(buttons, PAD_DPAD_DOWN) - padPressed(buttons, PAD_DPAD_UP);
    pushStickMove(padDpadHeld, across, down);
}

// 1 for the events the game reads: keys and the handheld's buttons. Anything else SDL may
// queue of its own (its window's activity, the mouse) is dropped before it takes a pass.
static int gameReadsEvent(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_JOYBUTTONDOWN ||
           event.type == SDL_JOYBUTTONUP;
}

int pagePollEvent(SDL_Event* event) {
    for (int key = takePageKey(); key >= 0; key = takePageKey()) {
        pushEvent(keyEvent((key >> 16) == 1 ? SDL_KEYDOWN : SDL_KEYUP, static_cast<SDLKey>(key & 0xFFFF)));
    }
    queuePadEvents();
    while (SDL_PollEvent(event)) {
        if (gameReadsEvent(*event)) return 1;
    }
    return 0;
}

EM_JS(void, reportPassToPage, (int pass, int state, int runnerX, int runnerY, int demo), {
    if (window.eggrunPage) window.eggrunPage.pass(pass, state, runnerX, runnerY, demo);
});
EM_JS(void, reportEndToPage, (const char* how), {
    if (window.eggrunPage) window.eggrunPage.ended(UTF8ToString(how));
});
EM_JS(void, reportErrorToPage, (const char* message), {
    if (window.eggrunPage) window.eggrunPage.error(UTF8ToString(message));
});
EM_JS(void, reportWarningToPage, (const char* message), {
    if (window.eggrunPage) window.eggrunPage.warning(UTF8ToString(message));
});
EM_JS(void, reportPracticeToPage, (int level, int layouts), {
    if (window.eggrunPage) window.eggrunPage.practice(level, layouts);
});
EM_JS(void, reportReplayToPage, (int passesRun, const char* stateLine), {
    if (window.eggrunPage) window.eggrunPage.replayDone(passesRun, UTF8ToString(stateLine));
});

EM_JS(void, keepBestScoreFileInPage, (const char* path), {
    if (window.eggrunPage) window.eggrunPage.keepBestScore(FS.readFile(UTF8ToString(path), {encoding: 'utf8'}));
});

void keepBestScoreInPage(const char* path) { keepBestScoreFileInPage(path); }

void reportPass(int pass, int state, int runnerX, int runnerY, int demo) {
    reportPassToPage(pass, state, runnerX, runnerY, demo);
}
void reportEnded(const char* how) { reportEndToPage(how); }
void reportError(const char* message) { reportErrorToPage(message); }
void reportWarning(const char* message) { reportWarningToPage(message); }
void reportPractice(int level, int layouts) { reportPracticeToPage(level, layouts); }
void reportReplayDone(int passesRun, const char* stateLine) { reportReplayToPage(passesRun, stateLine); }

// What the page's script asks of the game between passes; none of it changes the game.
extern "C" {

// The game recorded so far, with the end line for where it stands (drive/recording.h).
EMSCRIPTEN_KEEPALIVE const char* pageRecordedMovie() {
    static std::string movie;
    movie = recordedMovie();
    return movie.c_str();
}

EMSCRIPTEN_KEEPALIVE int pageRecordedEvents() { return recordedEvents(); }

// The game's master volume as its mixer has it.
EMSCRIPTEN_KEEPALIVE int pageMasterVolume() { return masterVolume; }

// Reads a movie's text with the game's own reader: "" when it plays with the layouts in play,
// else what is wrong with it ("line N: ...", or the level pack it names and why it does not
// play here).
EMSCRIPTEN_KEEPALIVE const char* pageCheckMovie(const char* text) {
    static std::string error;
    Movie movie;
    error.clear();
    if (!parseMovie(text, movie, error)) {
        if (error.empty()) error = "it does not read as a movie";
    } else {
        error = moviePackFault(movie);
    }
    return error.c_str();
}

}  // extern "C"
