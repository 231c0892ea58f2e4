// The level reset: the runner, the level's swans, the flyer and the lift back at their starts.
#include "world/reset.h"

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "shell/game.h"
#include "world/levels.h"

// The last level of the first cycle, with the flyer still caged.
static const int32_t LAST_CAGED_LEVEL = 7;
static const int32_t FIRST_SWANLESS_LEVEL = 8;
static const int32_t FIRST_FULL_LEVEL = 24;
static const int32_t FIRST_LEVEL_SLOTS = 4;  // slots 0 to 3 outside the full cycles
static const int32_t FLYER_HOME_X = 4;
static const int32_t FLYER_HOME_Y = 20;

// Which swan slots a level uses: 0 to 3 in levels 0 to 7 and 16 to 23, none in 8 to 15,
// all eight from 24 on.
static int32_t slotAllowed(int32_t slot) {
    if (level >= FIRST_FULL_LEVEL) return 1;
    if (level >= FIRST_SWANLESS_LEVEL && level < 2 * FIRST_SWANLESS_LEVEL) return 0;
    return slot < FIRST_LEVEL_SLOTS;
}

void resetLevel() {
    int32_t layout = level % LAYOUT_COUNT;

    runner = Runner{};
    runner.x = RUNNER_START[layout][0];
    runner.y = RUNNER_START[layout][1];
    runner.facing = 1;

    // Velocity and wing beat carry over: a free flyer restarts with the speed it had.
    flyer.caged = level <= LAST_CAGED_LEVEL;
    flyer.x = FLYER_HOME_X;
    flyer.y = FLYER_HOME_Y;
    flyer.facing = 0;

    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        int32_t column = SWAN_START[layout][slot][0];
        int32_t row = SWAN_START[layout][slot][1];
        Swan& swan = swans[slot];
        if (slotAllowed(slot) && column != 0 && row != 0) {
            swan.x = CELL_SIZE * column - CELL_SIZE;
            swan.y = CELL_SIZE * (PLAYFIELD_ROWS - row);
        } else {
            swan.x = -1;
            swan.y = -1;
        }
        swan.direction = DIR_RIGHT;
        swan.eatCounter = 0;
        // animFrame is left as it was.
    }

    lift.column = LIFT_COLUMN[layout];
    lift.y = LIFT_START_Y;
}
