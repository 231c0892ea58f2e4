// The virtual clock: tick readings come from a counter that starts at 0 and that every sleep
// advances at once, so the real frame loop runs without waiting in real time. The headless
// runner and the tests drive the game on it.
#pragma once

#include <SDL.h>

// Puts the virtual clock in the platform's clock hooks, at 0.
void useVirtualClock();
Uint32 virtualClockNow();
// Stands in for time a frame's own work takes.
void advanceVirtualClock(Uint32 ms);
