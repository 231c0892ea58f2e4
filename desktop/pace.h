// The desktop's clock: SDL's own, slowed for a slower pace and stopped while the game is
// paused, so that the frame loop neither hurries after a pause nor knows of the pace. Only the
// wall time between passes changes; the passes themselves are the same.
#pragma once

#include <cstdint>

// The paces a player may choose, in per cent of the game's own.
static const int32_t PACE_FULL = 100;
bool paceAllowed(int32_t percent);

// Puts the paced clock in the platform's clock hooks: its readings run at percent of SDL's and
// every sleep lasts 100 / percent times as long.
void usePacedClock(int32_t percent);
int32_t pacePercent();

// While held (a pause), the clock's readings stand still.
void holdPacedClock();
void releasePacedClock();
