// The eight built-in layouts and their starts: fixed tables, never written.
#pragma once

#include <cstdint>

#include "world/playfield.h"

static const int32_t LAYOUT_COUNT = 8;
static const int32_t SWAN_SLOTS = 8;
// Every layout holds twelve eggs.
static const int32_t EGGS_PER_LAYOUT = 12;

// Tile codes, row-major: row 0 (top) to 26, each row column 0 to 19.
extern const int32_t LEVEL_TILES[LAYOUT_COUNT][PLAYFIELD_ROWS][PLAYFIELD_COLUMNS];
// The runner's start (x, y) in playfield units.
extern const int32_t RUNNER_START[LAYOUT_COUNT][2];
// Swan starts as (column, row): column 1 is the leftmost, row 1 the bottom; (0, 0) is empty.
extern const int32_t SWAN_START[LAYOUT_COUNT][SWAN_SLOTS][2];
// The lift's column, counting from 1; 0 for no lift.
extern const int32_t LIFT_COLUMN[LAYOUT_COUNT];

// Copies a layout's tiles into the playfield; touches nothing else.
void loadLayout(int32_t layout);
// Copies a table of tiles, row 0 first as the layouts are written, into the playfield: the
// layouts, the level checker's and the tests' own drawn playfields all load through it.
void loadTiles(const int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS]);
