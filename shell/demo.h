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

// 1 while the demo plays.
int32_t demoRunning();

// Called by the title screen at the end of each of its passes: counts the passes without input
// and starts the demo once there were enough.
void noteTitlePass();

// Called by the frame loop after the state handler: shows the demo's caption over the frame.
void showDemoCaption();
