// Eggs and grain taken by the runner, the score and the extra lives.
#include "world/pickups.h"

#include "actors/runner.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "world/playfield.h"

// Offsets within a column: above 4 the body lies over the next column, up to 3 over its own;
// at 4 it belongs to neither and takes nothing.
static const int32_t BODY_OVER_NEXT_ABOVE = 4;
static const int32_t BODY_OVER_OWN_UP_TO = 3;

void addScore(int32_t points) {
    int32_t old = score;
    score = old + points;
    if ((old + points) / EXTRA_LIFE_POINTS > old / EXTRA_LIFE_POINTS) lives += 1;
}

int32_t eggsLeft() {
    int32_t count = 0;
    for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            if (tileAt(column, row) == TILE_EGG) count += 1;
        }
    }
    return count;
}

void collectAt(int32_t column, int32_t row) {
    int32_t code = tileAt(column, row);
    if (code == TILE_EGG) {
        setTile(column, row, TILE_EMPTY);
        playCue(CUE_EGG_PICKUP);
        addScore(EGG_POINTS);
        if (eggsLeft() == 0) {
            // The egg's own sound plays on.
            haltCue(CUE_WALK);
            haltCue(CUE_CLIMB);
            haltCue(CUE_JUMP);
            haltCue(CUE_FALL);
            gameState = STATE_LEVEL_DONE;
        }
        return;
    }
    if (code == TILE_GRAIN) {
        setTile(column, row, TILE_EMPTY);
        playCue(CUE_GRAIN_PICKUP);
        addScore(GRAIN_POINTS);
    }
}

static void listCell(int32_t cells[PICKUP_CELLS_MAX][2], int32_t& count, int32_t column,
                     int32_t row) {
    cells[count][0] = column;
    cells[count][1] = row;
    count += 1;
}

// The lower body row, and between rows also the row above it. The remainders keep the sign of
// the position, so a runner just left of column 0 or above row 0 still takes from that cell.
int32_t pickupCells(int32_t x, int32_t y, int32_t cells[PICKUP_CELLS_MAX][2]) {
    int32_t column = x / CELL_SIZE;
    int32_t row = y / CELL_SIZE;
    int32_t rx = x % CELL_SIZE;
    int32_t ry = y % CELL_SIZE;
    int32_t count = 0;
    if (rx > BODY_OVER_NEXT_ABOVE) {
        listCell(cells, count, column + 1, row);
        if (ry > 0) listCell(cells, count, column + 1, row - 1);
    }
    if (rx <= BODY_OVER_OWN_UP_TO) {
        listCell(cells, count, column, row);
        if (ry > 0) listCell(cells, count, column, row - 1);
    }
    return count;
}

void collectPickups() {
    int32_t cells[PICKUP_CELLS_MAX][2];
    int32_t count = pickupCells(runner.x, runner.y, cells);
    for (int32_t i = 0; i < count; ++i) collectAt(cells[i][0], cells[i][1]);
}
