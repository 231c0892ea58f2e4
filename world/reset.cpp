// The level reset: the runner, the level's swans, the flyer and the lift back at their starts,
// from the level tables.
#include "world/reset.h"

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "shell/game.h"
#include "world/levels.h"

static const int32_t FIRST_SWANLESS_LEVEL = 8;
static const int32_t FIRST_FULL_LEVEL = 24;
static const int32_t FIRST_LEVEL_SLOTS = 4;  // slots 0 to 3 outside the full cycles

// Which swan slots a level uses: 0 to 3 in levels 0 to 7 and 16 to 23, none in 8 to 15,
// all eight from 24 on.
static int32_t slotAllowed(int32_t slot) {
    if (level >= FIRST_FULL_LEVEL) return 1;
    if (level >= FIRST_SWANLESS_LEVEL && level < 2 * FIRST_SWANLESS_LEVEL) return 0;
    return slot < FIRST_LEVEL_SLOTS;
}

void resetLevel() {
    LayoutTables tables = layoutInPlay(layoutOfLevel(level));

    startRunner(tables.runnerStart[0], tables.runnerStart[1], RUNNER_FACING_RIGHT);
    startFlyer(level <= LAST_CAGED_LEVEL, FLYER_FACING_RIGHT);

    // A start is (column, row), column 1 the leftmost and row 1 the bottom; (0, 0) is no swan.
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        int32_t column = tables.swanStart[slot][0];
        int32_t row = tables.swanStart[slot][1];
        if (slotAllowed(slot) && column != 0 && row != 0) {
            startSwan(slot, CELL_SIZE * column - CELL_SIZE, CELL_SIZE * (PLAYFIELD_ROWS - row), DIR_RIGHT);
        } else {
            startSwan(slot, NO_SWAN, NO_SWAN, DIR_RIGHT);
        }
    }

    startLift(tables.liftColumn);
}
