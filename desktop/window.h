// The desktop window: the game's 320x240 8-bit screen shown enlarged by a whole factor with
// sharp pixels, in a window or full screen. F11 and Alt+Enter belong to the window and switch
// between the two; the game never sees them.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>

static const int32_t MAX_WINDOW_SCALE = 20;

// How the window opens; set by the game's command line.
struct WindowOptions {
    int32_t scale;       // whole enlargement of the window; 0 for the largest that fits the desktop
    int32_t fullscreen;  // 1: start full screen
};

// Puts the window in the platform's display hooks for the next start-up: it brings up SDL's
// video, names the window "eggrun", gives it the icon start-up names (a window without it
// still opens) and hands the game an 8-bit screen of the video mode's size and palette, which
// every present enlarges onto the window.
void useDesktopWindow(const WindowOptions& options);
// Names the window (and its icon) from the next start-up on: "eggrun" until then.
void setWindowTitle(const std::string& title);

// Puts the plain screen back in the hooks, for the benchmarks that time both.
void usePlainScreen();

// Called for each event SDL delivers on the desktop: F11 and Alt+Enter switch between the
// window and full screen. Returns 1 for those keys (press and release), which the game never
// sees, and 0 for every other event or without the window.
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
