// The desktop window: the 8-bit screen shown enlarged by a whole factor, full screen and its
// keys, on the real display surface of the dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include "desktop/events.h"
#include "desktop/window.h"
#include "drive/input.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/platform.h"
#include "shell/present.h"
#include "tests/support.h"

namespace {

// Opens the screen through the display in the platform's hooks, as start-up does.
void openShownScreen() { assets.screen = platform.openScreen(""); }

// Closes it again, as shutdown does.
void closeShownScreen() {
    platform.closeScreen(assets.screen);
    assets.screen = nullptr;
}

Uint32 displayPixel(SDL_Surface* display, int x, int y) {
    const Uint8* line = static_cast<const Uint8*>(display->pixels) + y * display->pitch;
    return reinterpret_cast<const Uint32*>(line)[x];
}

// Every index of the screen somewhere, in a pattern that differs in x and in y.
void drawPattern() {
    SDL_Surface* screen = assets.screen;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        Uint8* line = static_cast<Uint8*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < SCREEN_WIDTH; ++x) line[x] = static_cast<Uint8>(x * 7 + y * 3);
    }
}

// Each screen pixel must be a square of scale x scale display pixels of its own colour.
void expectEnlarged(int32_t scale, int32_t left, int32_t top) {
    SDL_Surface* display = displaySurface();
    const SDL_Color* colours = assets.screen->format->palette->colors;
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT * scale && wrong < 5; ++y) {
        for (int x = 0; x < SCREEN_WIDTH * scale && wrong < 5; ++x) {
            Uint8 index = static_cast<Uint8*>(assets.screen->pixels)[(y / scale) * assets.screen->pitch + x / scale];
            const SDL_Color& c = colours[index];
            Uint32 expected = SDL_MapRGB(display->format, c.r, c.g, c.b);
            if (displayPixel(display, left + x, top + y) != expected) {
                ADD_FAILURE() << "display pixel " << x << "," << y << " at factor " << scale;
                ++wrong;
            }
        }
    }
}

}  // namespace

TEST(Window, FactorIsTheLargestThatFits) {
    struct Case {
        int32_t width, height, factor;
    } cases[] = {
        {1248, 736, 3},   // 1280 x 800 less the panels
        {1888, 1016, 4},  // 1920 x 1080 less the panels
        {320, 240, 1},
        {639, 479, 1},
        {100, 100, 1},    // smaller than the screen: still whole
        {0, 0, 1},
        {64000, 48000, MAX_WINDOW_SCALE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(largestScaleFitting(c.width, c.height), c.factor) << c.width << "x" << c.height;
    }
}

// The desktop's screen must carry the palette of the 8-bit mode, or every sheet would be
// blitted to other indices than on the handheld.
TEST(Window, DesktopScreenHasThePlainModesPalette) {
    openTestScreen();
    SDL_Color plain[256];
    for (int i = 0; i < 256; ++i) plain[i] = assets.screen->format->palette->colors[i];
    SDL_Quit();
    assets.screen = nullptr;

    WindowOptions options = {2, 0};
    useDesktopWindow(options);
    openShownScreen();
    ASSERT_NE(assets.screen, nullptr) << SDL_GetError();
    EXPECT_EQ(assets.screen->format->BitsPerPixel, 8);
    EXPECT_EQ(assets.screen->w, SCREEN_WIDTH);
    EXPECT_EQ(assets.screen->h, SCREEN_HEIGHT);
    ASSERT_NE(assets.screen->format->palette, nullptr);
    ASSERT_EQ(assets.screen->format->palette->ncolors, 256);
    for (int i = 0; i < 256; ++i) {
        const SDL_Color& c = assets.screen->format->palette->colors[i];
        EXPECT_TRUE(c.r == plain[i].r && c.g == plain[i].g && c.b == plain[i].b) << "index " << i;
    }
    closeShownScreen();
}

TEST(Window, EveryFactorShowsSharpSquares) {
    for (int32_t scale : {1, 2, 3, 4}) {
        SCOPED_TRACE(scale);
        WindowOptions options = {scale, 0};
        useDesktopWindow(options);
        openShownScreen();
        ASSERT_NE(assets.screen, nullptr) << SDL_GetError();
        EXPECT_EQ(presentScale(), scale);
        ASSERT_EQ(displaySurface()->w, SCREEN_WIDTH * scale);
        ASSERT_EQ(displaySurface()->h, SCREEN_HEIGHT * scale);
        drawPattern();
        presentScreen();
        expectEnlarged(scale, 0, 0);
        closeShownScreen();
        SDL_Quit();
    }
}

TEST(Window, PlainScreenIsTheDisplayItself) {
    usePlainScreen();
    openShownScreen();
    ASSERT_NE(assets.screen, nullptr);
    EXPECT_EQ(displaySurface(), SDL_GetVideoSurface());
    EXPECT_EQ(presentScale(), 1);
    SDL_Event f11 = keyEvent(SDL_KEYDOWN, SDLK_F11);
    EXPECT_EQ(takeWindowKey(f11), 0);
}

// F11 and Alt+Enter switch full screen and never reach the game; Enter alone and every other
// key do, and the frame's record keeps the last event the game was given.
TEST(Window, WindowKeysAreKeptFromTheGame) {
    WindowOptions options = {2, 0};
    useDesktopWindow(options);
    openShownScreen();
    ASSERT_NE(assets.screen, nullptr) << SDL_GetError();
    useScriptedEvents();
    SDL_Event altEnter = keyEvent(SDL_KEYDOWN, SDLK_RETURN);
    altEnter.key.keysym.mod = KMOD_LALT;
    SDL_Event altEnterUp = altEnter;
    altEnterUp.type = SDL_KEYUP;
    struct Step {
        SDL_Event event;
        int32_t delivered;   // 1: the game takes it
        int32_t fullscreen;  // afterwards
    } steps[] = {
        {keyEvent(SDL_KEYDOWN, SDLK_LEFT), 1, 0},
        {keyEvent(SDL_KEYDOWN, SDLK_F11), 0, 1},
        {keyEvent(SDL_KEYUP, SDLK_F11), 0, 1},
        {altEnter, 0, 0},
        {altEnterUp, 0, 0},
        {keyEvent(SDL_KEYDOWN, SDLK_RETURN), 1, 0},
    };
    SDL_Event record = SDL_Event{};
    Uint8 lastType = 0;
    for (const Step& step : steps) {
        queueScriptedEvent(step.event);
        int taken = filterDesktopEvents(takeScriptedEvent, &record);
        EXPECT_EQ(taken, step.delivered);
        if (step.delivered) lastType = step.event.type;
        EXPECT_EQ(record.type, lastType);
        EXPECT_EQ(presentFullscreen(), step.fullscreen);
        EXPECT_EQ(scriptedEventsPending(), 0);
    }
    // After the switches the window is back at its factor and shows the screen again.
    EXPECT_EQ(displaySurface()->w, SCREEN_WIDTH * 2);
    drawPattern();
    presentScreen();
    expectEnlarged(2, 0, 0);
    closeShownScreen();
}
