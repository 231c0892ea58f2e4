// The live playfield: 20 columns by 27 rows of tile codes, read and written only through the
// bounded queries below (the layout copy and the tile drawing walk the cells directly).
#pragma once

#include <stdint.h>

enum TileCode {
    TILE_EMPTY = 0,
    TILE_FLOOR = 1,
    TILE_LADDER = 2,
    TILE_EGG = 3,
    TILE_GRAIN = 4
};

static const int32_t PLAYFIELD_COLUMNS = 20;
static const int32_t PLAYFIELD_ROWS = 27;
static const int32_t CELL_SIZE = 8;  // playfield units per cell, both ways

// Column-major: the 27 cells of a column lie together, cell (c, r) is cells[c * 27 + r].
struct Playfield {
    int32_t cells[PLAYFIELD_COLUMNS * PLAYFIELD_ROWS];
};

// Overwritten by loadLayout; during play only pickups and eating swans clear single cells.
extern Playfield playfield;

// The cell's code; a cell outside the grid reads as TILE_EMPTY.
int32_t tileAt(int32_t column, int32_t row);
// Footing: a floor cell, or a ladder cell with a floor cell directly left or right of it.
int32_t isStandable(int32_t column, int32_t row);
// A ladder cell.
int32_t isLadder(int32_t column, int32_t row);
// Stores a code; a write outside the grid is ignored.
void setTile(int32_t column, int32_t row, int32_t code);
