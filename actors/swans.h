// The swans: walking enemies that choose their way at every cell and stop to eat grain.
#pragma once

#include <cstdint>

#include "world/levels.h"

enum SwanDirection {
    DIR_UP = 0,
    DIR_RIGHT = 1,
    DIR_DOWN = 2,
    DIR_LEFT = 3,
};

struct Swan {
    int32_t x;           // -1: no swan in this slot
    int32_t y;
    int32_t direction;   // a SwanDirection
    int32_t eatCounter;  // 0 walking, 1 to 4 eating
    int32_t animFrame;   // 0 or 1
};

// Written by resetLevel and updateSwans.
extern Swan swans[SWAN_SLOTS];
// Playing frames seen by updateSwans since the program started; never reset.
extern int32_t swanFrameCounter;

static const int32_t SWAN_STEP_UNITS = 4;
static const int32_t SWAN_STEP_FRAMES = 10;

// Steps every swan on every tenth call.
void updateSwans();
// The decision of a walking swan that stands exactly on a cell: its new direction, partly at
// random, and the start of a meal when it now faces grain beside it.
void chooseSwanDirection(Swan& swan);
// A swan touching the runner costs the life, unless the last egg was taken this frame.
void checkSwanContact();
// Draws the swans in slot order; changes nothing.
void drawSwans();
