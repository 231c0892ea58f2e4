// The flyer: caged in the first eight levels, afterwards a chaser that homes in on the runner.
#pragma once

#include <stdint.h>

#include "actors/runner.h"
#include "shell/fields.h"

struct Flyer {
    int32_t caged;
    int32_t facing;       // a FlyerFacing
    int32_t x;
    int32_t y;
    int32_t animCounter;  // 0 to 7
    int32_t vx;
    int32_t vy;
};

enum FlyerFacing {
    FLYER_FACING_RIGHT = 0,
    FLYER_FACING_LEFT = 1
};

// Written by startFlyer, updateFlyer and advanceFlyerAnimation.
extern Flyer flyer;
// Playing frames in which the flyer was free, since the program started; never reset.
extern int32_t flyerFrameCounter;

// The flyer's fields by name, in record order.
static const int32_t FLYER_FIELD_COUNT = 7;
extern const NamedField<Flyer> FLYER_FIELDS[FLYER_FIELD_COUNT];

static const int32_t FLYER_MAX_X = 144;
static const int32_t FLYER_MAX_Y = 190;
static const int32_t FLYER_MAX_SPEED = 5;
static const int32_t FLYER_STEER_FRAMES = 10;
static const int32_t FLYER_ANIM_FRAMES = 8;
// Where the flyer starts every level, in its cage or not.
static const int32_t FLYER_HOME_X = 4;
static const int32_t FLYER_HOME_Y = 20;

// The flyer back at its home, caged (1) or free (0), facing the given way. Its speed and wing
// beat carry over: a free flyer restarts with the speed it had.
void startFlyer(int32_t caged, int32_t facing);
// A free flyer touches the runner: x + 14 > rx, x < rx + 3, y + 21 > ry and y < ry + 9.
int32_t flyerTouchesRunner(const Flyer& flyer, const Runner& runner);

// Steers a free flyer towards the runner on every tenth of its frames.
void updateFlyer();
// A free flyer touching the runner costs the life, unless the last egg was taken this frame.
void checkFlyerContact();
// Advances the wing picture, caged or free.
void advanceFlyerAnimation();
// Draws the flyer; changes nothing.
void drawFlyer();
