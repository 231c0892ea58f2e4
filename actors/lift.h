// The lift: two platforms rising up an open shaft at one unit per frame.
#pragma once

#include <stdint.h>

#include "shell/fields.h"

struct Lift {
    int32_t column;  // counting from 1; 0 when the level has no lift
    int32_t y;       // first platform: 225 down to 0, then 225 again
    int32_t y2;      // second platform, derived from y by rideLift
};

// Written by startLift, rideLift (y2) and moveLift (y).
extern Lift lift;

// The lift's fields by name, in record order.
static const int32_t LIFT_FIELD_COUNT = 3;
extern const NamedField<Lift> LIFT_FIELDS[LIFT_FIELD_COUNT];

static const int32_t LIFT_START_Y = 225;
static const int32_t LIFT_SPACING = 80;
static const int32_t LIFT_WRAP = 146;  // 226-unit cycle less the spacing
static const int32_t LIFT_TOP_Y = 5;

// The lift of a level in the given shaft column (0: none), its first platform at the bottom.
void startLift(int32_t column);
// Catches and carries the runner; called at the end of updateRunner.
void rideLift();
// Moves the first platform up one unit, wrapping to the bottom.
void moveLift();
// Draws both platforms; changes nothing.
void drawLift();
