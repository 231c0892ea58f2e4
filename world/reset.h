// The level reset: every actor back at its start for the current level.
#pragma once

// Puts the runner, the level's swans, the flyer and the lift at their starts; the grid, the
// score, the lives, the bonus and the time are left as they are.
void resetLevel();
