// SDL's clock at the player's pace, standing still through a pause.
#include "desktop/pace.h"

#include <SDL.h>

#include "shell/platform.h"

static const int32_t PACES[] = {100, 75, 50};
static const uint64_t PER_CENT = 100;

static int32_t pace = PACE_FULL;
static Uint32 heldTotal = 0;  // milliseconds the clock stood still, in SDL's time
static Uint32 heldSince = 0;
static int32_t held = 0;

bool paceAllowed(int32_t percent) {
    for (int32_t allowed : PACES) {
        if (percent == allowed) return true;
    }
    return false;
}

// SDL's milliseconds since the start, less the pauses, at the pace. Reckoned in 64 bits so a
// long run never wraps early.
static Uint32 pacedTicks() {
    Uint32 now = held ? heldSince : SDL_GetTicks();
    return static_cast<Uint32>(static_cast<uint64_t>(now - heldTotal) * static_cast<uint64_t>(pace) / PER_CENT);
}

static void pacedDelay(Uint32 ms) {
    SDL_Delay(static_cast<Uint32>(static_cast<uint64_t>(ms) * PER_CENT / static_cast<uint64_t>(pace)));
}

void usePacedClock(int32_t percent) {
    pace = paceAllowed(percent) ? percent : PACE_FULL;
    heldTotal = 0;
    held = 0;
    platform.getTicks = pacedTicks;
    platform.delay = pacedDelay;
}

int32_t pacePercent() { return pace; }

void holdPacedClock() {
    if (held) return;
    held = 1;
    heldSince = SDL_GetTicks();
}

void releasePacedClock() {
    if (!held) return;
    held = 0;
    heldTotal += SDL_GetTicks() - heldSince;
}
