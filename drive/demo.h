// The demo on the title: after a while on the title with no input, the game plays one of its
// solution movies from a fresh game, level after level in turn, with the status line as in play
// and a caption saying it is a demo. Any key or button ends it and brings the title back
// exactly as it was; the game is saved before and restored after, rand()'s state included.
#pragma once

#include <SDL.h>

#include <stdint.h>

// Passes on the title without a key or button before the demo starts: 20 seconds at 40 passes
// a second.
static const int32_t DEMO_IDLE_PASSES = 800;

// Turns the demo on. Off at program start: the game turns it on, the headless runner only
// when asked.
void enableDemo();

// Turns the demo off as a fresh program has it, ending one that plays (the game it saved comes
// back). Called by every program as it ends, so that a later run in the same process starts
// without a demo and from the first movie.
void disableDemo();

// 1 while the demo plays.
int32_t demoRunning();

// Called by the program after each pass whose handler was the title's (titlePass 1) or not:
// counts the passes on the title without input, and once there were enough starts the demo
// from the next pass on, with its caption over the title at once.
void noteTitlePass(int32_t titlePass);

// The player's event source while the demo may play: the devices' own events, or while the
// demo plays its movie's, the devices then only ending it. A press of any key or button ends
// the demo and is used up; a release ends it too and goes on to the title, so that what is
// held stays true; the window's close ends it and goes on to end the program.
int takeDemoOrPlayerEvent(int (*devices)(SDL_Event* event), SDL_Event* event);
