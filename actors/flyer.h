// The flyer: caged in the first eight levels, afterwards a chaser that homes in on the runner.
#pragma once

#include <cstdint>

struct Flyer {
    int32_t caged;
    int32_t facing;       // 0 right, 1 left
    int32_t x;
    int32_t y;
    int32_t animCounter;  // 0 to 7
    int32_t vx;
    int32_t vy;
};

// Written by resetLevel, updateFlyer and advanceFlyerAnimation.
extern Flyer flyer;
// Playing frames in which the flyer was free, since the program started; never reset.
extern int32_t flyerFrameCounter;

static const int32_t FLYER_MAX_X = 144;
static const int32_t FLYER_MAX_Y = 190;
static const int32_t FLYER_MAX_SPEED = 5;
static const int32_t FLYER_STEER_FRAMES = 10;

// Steers a free flyer towards the runner on every tenth of its frames.
void updateFlyer();
// A free flyer touching the runner costs the life, unless the last egg was taken this frame.
void checkFlyerContact();
// Advances the wing picture, caged or free.
void advanceFlyerAnimation();
// Draws the flyer; changes nothing.
void drawFlyer();
