// Eggs and grain taken by the runner, the score and the extra lives.
#pragma once

#include <stdint.h>

static const int32_t EGG_POINTS = 100;
static const int32_t GRAIN_POINTS = 50;
static const int32_t EXTRA_LIFE_POINTS = 10000;

// Adds points and one life each time the score reaches a new multiple of 10000.
void addScore(int32_t points);
// The eggs still in the playfield; the last one taken ends the level.
int32_t eggsLeft();
// Takes the egg or grain in one cell, if there is one.
void collectAt(int32_t column, int32_t row);
// The most cells one position probes: two columns, and between rows two rows of each.
static const int32_t PICKUP_CELLS_MAX = 4;

// The cells a runner at (x, y) takes from, as (column, row), in the order they are taken;
// returns how many (0 to PICKUP_CELLS_MAX). The level checker asks it too.
int32_t pickupCells(int32_t x, int32_t y, int32_t cells[PICKUP_CELLS_MAX][2]);
// Takes what lies in the one or two cells the runner overlaps.
void collectPickups();
