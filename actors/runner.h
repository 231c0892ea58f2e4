// The runner the player steers: its record, its movement on the grid, its pictures.
#pragma once

#include <stdint.h>

#include "shell/fields.h"

// Every field a signed integer; positions in playfield units, y growing downwards.
struct Runner {
    int32_t x;
    int32_t y;
    int32_t vx;           // horizontal step per arc step: -1, 0, +1
    int32_t arcCounter;   // position along the arc, the argument of jumpStep
    int32_t facing;       // a RunnerFacing
    int32_t animFrame;    // 0 to 3
    int32_t onLadder;
    int32_t airborne;
    int32_t shortHop;     // the current jump is a hop onto a one-cell step
    int32_t onLift;       // a lift platform carried the runner at the last lift check
    int32_t nudge;        // pending one-unit shifts, one per arc step
    int32_t ladderJump;   // jumped straight up off a ladder
    int32_t bounceTimer;  // frames until vx is negated
};

enum RunnerFacing {
    RUNNER_FACING_LEFT = 0,
    RUNNER_FACING_RIGHT = 1
};

// Written by startRunner, updateRunner, animateRunner and rideLift.
extern Runner runner;

// The runner's fields by name, in record order.
static const int32_t RUNNER_FIELD_COUNT = 13;
extern const NamedField<Runner> RUNNER_FIELDS[RUNNER_FIELD_COUNT];

static const int32_t RUNNER_MAX_X = 152;
static const int32_t ARC_JUMP_START = -10;
static const int32_t ARC_FALL_START = 8;
static const int32_t FALL_OUT_Y = 213;
static const int32_t RUNNER_ANIM_FRAMES = 4;
// The one-unit shifts a fall off an edge owes, and the bounce timer's start after a wall,
// by the way the runner flew.
static const int32_t FALL_NUDGE = 2;
static const int32_t BOUNCE_FRAMES_LEFT = 14;
static const int32_t BOUNCE_FRAMES_RIGHT = 13;

// A runner standing at (x, y), facing the given way, with nothing else going on: as a record,
// and put into play.
Runner runnerAtStart(int32_t x, int32_t y, int32_t facing);
void startRunner(int32_t x, int32_t y, int32_t facing);
// The vertical displacement of one arc step at this counter (negative is up).
int32_t jumpStep(int32_t counter);
// One frame of walking, jumping, climbing, falling and landing, ending with the lift check.
void updateRunner();
// Advances or resets the walking and climbing picture after the pickups.
void animateRunner();
// A fall out through the floor, or the lift's top without jump held, costs the life.
void checkRunnerDeath();
// Draws the runner's picture; changes nothing.
void drawRunner();
