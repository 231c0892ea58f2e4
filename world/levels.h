// The eight built-in layouts and their starts (fixed tables, never written), and the layouts
// in play: the built-in eight unless a program puts a level pack's in their place.
#pragma once

#include <stdint.h>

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

// One layout's tables, laid out as the built-in ones are: its tiles, row 0 first, the runner's
// start, the eight swan slots and the lift column.
struct LayoutTables {
    const int32_t (*tiles)[PLAYFIELD_COLUMNS];  // PLAYFIELD_ROWS rows
    const int32_t* runnerStart;                 // x, y in playfield units
    const int32_t (*swanStart)[2];              // SWAN_SLOTS entries of (column, row)
    int32_t liftColumn;                         // counting from 1; 0 for no lift
};

// The built-in tables of one layout (0 to LAYOUT_COUNT - 1).
LayoutTables builtInLayout(int32_t layout);

// Puts count layouts in play in place of the built-in eight (a level pack's, which must stay
// where they are while they play); a count of 0 puts the built-in eight back. Called only
// between games, before start-up by the programs.
void playLayouts(const LayoutTables* layouts, int32_t count);
// How many layouts are in play, and one of them.
int32_t layoutsInPlay();
LayoutTables layoutInPlay(int32_t layout);
// The layout in play that a level plays: level n plays layout n % the number in play.
int32_t layoutOfLevel(int32_t level);

// Copies a layout in play's tiles into the playfield; touches nothing else.
void loadLayout(int32_t layout);
// Copies a table of tiles, row 0 first as the layouts are written, into the playfield: the
// layouts, the level checker's and the tests' own drawn playfields all load through it.
void loadTiles(const int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS]);
