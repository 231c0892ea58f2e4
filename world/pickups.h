// Eggs and grain taken by the runner, the score and the extra lives.
#pragma once

#include <cstdint>

static const int32_t EGG_POINTS = 100;
static const int32_t GRAIN_POINTS = 50;
static const int32_t EXTRA_LIFE_POINTS = 10000;

// Adds points and one life each time the score reaches a new multiple of 10000.
void addScore(int32_t points);
// Takes the egg or grain in one cell, if there is one.
void collectAt(int32_t column, int32_t row);
// Takes what lies in the one or two cells the runner overlaps.
void collectPickups();
