// The game's states and their screens: title, get ready, level start, play, life lost, the
// level tally and game over.
#pragma once

#include <stdint.h>

// What the bonus loses in play every fiftieth frame, and in the tally every frame, where the
// score gains TALLY_POINTS.
static const int32_t BONUS_STEP = 10;
static const int32_t TALLY_POINTS = 10;

// The level a new game starts at: 0 in the game; the headless runner may start further on.
extern int32_t newGameLevel;

// The logic of one playing frame, in its fixed order, without the drawing and the counters.
// A step that changes the state does not end the frame; once the last egg is taken the
// life-lost tests further on are skipped, and quit, tested last, overrides every outcome.
void updatePlayingFrame();

// The runner's steps of a playing frame, in the same order: moving, the pickups, the picture,
// the death tests and the lift, without the swans, the flyer, the time and quit. The tests of
// the runner's movement play these frames.
void updateRunnerPartOfFrame();

// Runs the handler of the current state; a state outside 1 to 7 does nothing.
void runStateHandler();
