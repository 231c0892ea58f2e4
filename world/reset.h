// The level reset: every actor back at its start for the current level.
#pragma once

#include <stdint.h>

// The flyer stays in its cage up to this level, the last of the first cycle.
static const int32_t LAST_CAGED_LEVEL = 7;

// Puts the runner, the level's swans, the flyer and the lift at their starts; the grid, the
// score, the lives, the bonus and the time are left as they are.
void resetLevel();
