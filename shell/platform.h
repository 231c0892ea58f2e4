// The platform edge: the clock, the source of the frame loop's events and the display that
// shows the screen. SDL's own calls stand in each place at program start; a front end or a
// driver of the game puts its own there before start-up (the desktop window, the page's
// sleeps, a movie's events, a virtual clock).
#pragma once

#include <SDL.h>
#include <stdint.h>

// The game's screen on every platform: 320x240 pixels of 8 bits, colour indices into the video
// mode's palette.
static const int32_t SCREEN_WIDTH = 320;
static const int32_t SCREEN_HEIGHT = 240;
static const int32_t SCREEN_BITS = 8;

struct PlatformHooks {
    Uint32 (*getTicks)();                          // the frame loop's tick reading, every pass
    void (*delay)(Uint32 ms);                      // every sleep of the game
    int (*takeEvent)(SDL_Event* event);            // the frame loop's one event per pass
    SDL_Surface* (*openScreen)(const char* iconPath);  // start-up, once: the 8-bit screen
    void (*showScreen)(SDL_Surface* screen);       // every present: the screen's picture shown
    void (*closeScreen)(SDL_Surface* screen);      // shutdown, once
};

// The hooks in force; written by the front end and the drivers as a program starts (the event
// source again when the drivers change it from the player's devices to a movie's).
extern PlatformHooks platform;

// The plain screen: the 320x240 8-bit video mode itself, flipped as it is. The game's own, and
// what the handheld, the headless runner and the page show.
SDL_Surface* openPlainScreen(const char* iconPath);
void flipPlainScreen(SDL_Surface* screen);
void closePlainScreen(SDL_Surface* screen);

// Puts SDL's own calls and the plain screen back in every hook.
void useSdlPlatform();

// Called by the frame loop once per pass, and by the state screens that sleep.
Uint32 platformTicks();
void platformDelay(Uint32 ms);
