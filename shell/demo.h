// The demo on the title: after a while on the title with no input, the game plays one of its
// solution movies from a fresh game, level after level in turn, with the status line as in play
// and a caption saying it is a demo. Any key or button ends it and brings the title back
// exactly as it was; the game is saved before and restored after, rand()'s state included.
#pragma once

#include <cstdint>
#include <string>

// Passes on the title without a key or button before the demo starts: 20 seconds at 40 passes
// a second.
static const int32_t DEMO_IDLE_PASSES = 800;

// Turns the demo on. Off at program start: the game turns it on,
// the headless runner only when asked.
void enableDemo();

// Turns the demo off as a fresh program has it, ending one that plays (the game it saved comes
// back). Called by the headless runner when it stops, so that a later run in the same process
// starts without a demo and from the first movie.
void disableDemo();

// 1 while the demo plays.
int32_t demoRunning();

// Called by the title screen at the end of each of its passes: counts the passes without input
// and starts the demo once there were enough.
void noteTitlePass();

// Draws the demo's caption over the screen while a demo plays; the caller presents it. Called
// by the frame loop after the state handler, and by the get-ready screen before its pause, so
// that the caption is there from the demo's first picture. Returns 1 when it drew.
int32_t drawDemoCaption();
