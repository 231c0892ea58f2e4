// The game's 320x240 8-bit screen and how it reaches the display. Every frame is drawn into
// that one screen and shown by presentScreen. On the handheld and in the headless runner the
// screen is the display itself and presenting is a plain flip; the desktop window shows it
// enlarged by a whole factor with sharp pixels, in a window or full screen.
#pragma once

#include <SDL.h>
#include <cstdint>

static const int32_t SCREEN_WIDTH = 320;
static const int32_t SCREEN_HEIGHT = 240;
static const int32_t MAX_WINDOW_SCALE = 20;

// How the desktop window opens; set by the game's command line.
struct WindowOptions {
    int32_t scale;       // whole enlargement of the window; 0 for the largest that fits the desktop
    int32_t fullscreen;  // 1: start full screen
};

// Turns the desktop window on for the next openScreen. Off at program start: the plain screen.
void useDesktopWindow(const WindowOptions& options);
// Turns it off again, for the benchmarks that time both.
void usePlainScreen();

// Called by start-up first of all. The plain screen is the 320x240 8-bit video mode itself.
// The desktop window brings up SDL's video, names the window "eggrun", gives it the icon at
// iconPath (none for ""; a window without it still opens) and returns an 8-bit screen of the same size and
// palette that presentScreen enlarges. Null when no mode can be opened (SDL_GetError says why).
SDL_Surface* openScreen(const char* iconPath);

// Shows the screen's current picture: the flip of every drawing state.
void presentScreen();

// Frees the screen, and the desktop window's picture of it. Safe to call twice.
void closeScreen();

// Called for each event SDL delivers on the desktop: F11 and Alt+Enter switch between the
// window and full screen. Returns 1 for those keys (press and release), which the game never
// sees, and 0 for every other event or without the desktop window.
int32_t takeWindowKey(const SDL_Event& event);

// Switches between the window and full screen and shows the screen again.
void toggleFullscreen();

// The factor the screen is shown at now (1 for the plain screen), whether full screen is on,
// and the display surface the window draws on (the screen itself when plain).
int32_t presentScale();
int32_t presentFullscreen();
SDL_Surface* displaySurface();

// The largest whole factor at which the screen fits in width x height, at least 1.
int32_t largestScaleFitting(int32_t width, int32_t height);
