// The swans: walking enemies that choose their way at every cell and stop to eat grain.
#pragma once

#include <stdint.h>

#include "actors/runner.h"
#include "shell/fields.h"
#include "world/levels.h"

enum SwanDirection {
    DIR_UP = 0,
    DIR_RIGHT = 1,
    DIR_DOWN = 2,
    DIR_LEFT = 3
};

struct Swan {
    int32_t x;           // NO_SWAN: no swan in this slot
    int32_t y;
    int32_t direction;   // a SwanDirection
    int32_t eatCounter;  // 0 walking, 1 to 4 eating
    int32_t animFrame;   // 0 or 1
};

// The x and y of an empty slot.
static const int32_t NO_SWAN = -1;

// A swan touches the runner when its position lies in these ranges around the runner's:
// x from rx - 6 to rx + 7, y from ry - 11 to ry + 15.
static const int32_t SWAN_TOUCH_LEFT = 6;
static const int32_t SWAN_TOUCH_RIGHT = 7;
static const int32_t SWAN_TOUCH_ABOVE = 11;
static const int32_t SWAN_TOUCH_BELOW = 15;

// Written by startSwan and updateSwans.
extern Swan swans[SWAN_SLOTS];
// Playing frames seen by updateSwans since the program started; never reset.
extern int32_t swanFrameCounter;

// A swan's fields by name, in record order.
static const int32_t SWAN_FIELD_COUNT = 5;
extern const NamedField<Swan> SWAN_FIELDS[SWAN_FIELD_COUNT];

static const int32_t SWAN_STEP_UNITS = 4;
static const int32_t SWAN_STEP_FRAMES = 10;
static const int32_t SWAN_EAT_STEPS = 4;  // eatCounter runs 1 to 4, then the swan walks on

// Puts a swan into the slot at (x, y), walking the given way; NO_SWAN for x and y empties
// the slot. The picture's step (animFrame) is left as it was.
void startSwan(int32_t slot, int32_t x, int32_t y, int32_t direction);
// A swan in the slot, within the touch ranges of the runner.
int32_t swanTouchesRunner(const Swan& swan, const Runner& runner);
// Steps every swan on every tenth call.
void updateSwans();
// The decision of a walking swan that stands exactly on a cell: its new direction, partly at
// random, and the start of a meal when it now faces grain beside it.
void chooseSwanDirection(Swan& swan);
// A swan touching the runner costs the life, unless the last egg was taken this frame.
void checkSwanContact();
// Draws the swans in slot order; changes nothing.
void drawSwans();
