// A clock that sleeps by counting.
#include "drive/clock.h"

#include "shell/platform.h"

static Uint32 virtualTicks = 0;

static Uint32 virtualGetTicks() { return virtualTicks; }
// A sleep returns at once, moving the next tick reading on by exactly ms.
static void virtualDelay(Uint32 ms) { virtualTicks += ms; }

void useVirtualClock() {
    // Resets the count, so a second call starts the clock over from 0.
    virtualTicks = 0;
    platform.getTicks = virtualGetTicks;
    platform.delay = virtualDelay;
}

Uint32 virtualClockNow() { return virtualTicks; }
void advanceVirtualClock(Uint32 ms) { virtualTicks += ms; }
