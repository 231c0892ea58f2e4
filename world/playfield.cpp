// The playfield grid and its bounded queries.
#include "world/playfield.h"

Playfield playfield;

static int32_t inBounds(int32_t column, int32_t row) {
    return column >= 0 && column < PLAYFIELD_COLUMNS && row >= 0 && row < PLAYFIELD_ROWS;
}

int32_t tileAt(int32_t column, int32_t row) {
    if (!inBounds(column, row)) return TILE_EMPTY;
    return playfield.cells[column * PLAYFIELD_ROWS + row];
}

int32_t isStandable(int32_t column, int32_t row) {
    int32_t code = tileAt(column, row);
    if (code == TILE_FLOOR) return 1;
    if (code != TILE_LADDER) return 0;
    // The left neighbour first; a neighbour outside the grid is empty.
    if (tileAt(column - 1, row) == TILE_FLOOR) return 1;
    return tileAt(column + 1, row) == TILE_FLOOR;
}

int32_t isLadder(int32_t column, int32_t row) { return tileAt(column, row) == TILE_LADDER; }

void setTile(int32_t column, int32_t row, int32_t code) {
    if (!inBounds(column, row)) return;
    playfield.cells[column * PLAYFIELD_ROWS + row] = code;
}
