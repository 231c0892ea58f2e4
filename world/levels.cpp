// The small level tables, the layouts in play and the layout copy. The tile maps live in
// level_tiles.cpp.
#include "world/levels.h"

#include <cstddef>

// One start pair per built-in layout; builtInLayout hands out the row for its layout unchanged.
const int32_t RUNNER_START[LAYOUT_COUNT][2] = {
    {70, 200},  // layout 0
    {70, 200},  // layout 1
    {60, 200},  // layout 2
    {70, 200},  // layout 3
    {60, 200},  // layout 4
    {59, 200},  // layout 5
    {59, 200},  // layout 6
    {59, 200},  // layout 7
};

const int32_t SWAN_START[LAYOUT_COUNT][SWAN_SLOTS][2] = {
    {{6, 17}, {9, 22}, {0, 0}, {0, 0}, {5, 12}, {7, 7}, {13, 2}, {0, 0}},       // layout 0
    {{2, 2}, {19, 12}, {7, 22}, {0, 0}, {12, 12}, {14, 22}, {0, 0}, {0, 0}},    // layout 1
    {{18, 6}, {3, 16}, {10, 20}, {0, 0}, {2, 2}, {9, 7}, {0, 0}, {0, 0}},       // layout 2
    {{5, 2}, {11, 22}, {19, 22}, {18, 2}, {11, 7}, {0, 0}, {0, 0}, {0, 0}},     // layout 3
    {{2, 7}, {4, 12}, {2, 17}, {15, 12}, {16, 7}, {0, 0}, {0, 0}, {0, 0}},      // layout 4
    {{2, 2}, {2, 17}, {14, 7}, {19, 17}, {19, 11}, {0, 0}, {0, 0}, {0, 0}},     // layout 5
    {{2, 17}, {16, 10}, {14, 22}, {0, 0}, {3, 7}, {3, 12}, {0, 0}, {0, 0}},     // layout 6
    {{11, 12}, {11, 22}, {18, 2}, {0, 0}, {5, 17}, {18, 10}, {0, 0}, {0, 0}},   // layout 7
};

const int32_t LIFT_COLUMN[LAYOUT_COUNT] = {0, 0, 6, 12, 17, 10, 19, 0};

// Copies a row-major table into the column-major playfield: tile (row, column) lands at column *
// PLAYFIELD_ROWS + row, so row 2 of column 1 goes to cell PLAYFIELD_ROWS + 2.
void loadTiles(const int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS]) {
    for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
        for (int32_t row = PLAYFIELD_ROWS - 1; row >= 0; --row) {
            playfield.cells[column * PLAYFIELD_ROWS + row] = tiles[row][column];
        }
    }
}

// The layout must lie from 0 to LAYOUT_COUNT - 1, since all four tables are indexed by it
// directly.
LayoutTables builtInLayout(int32_t layout) {
    LayoutTables tables = {LEVEL_TILES[layout], RUNNER_START[layout], SWAN_START[layout], LIFT_COLUMN[layout]};
    return tables;
}

// NULL means the built-in tables are in play; only the pointer is kept, so the caller's array must
// outlive its use.
static const LayoutTables* layoutsPlayed = NULL;
static int32_t layoutsPlayedCount = 0;

// A count of zero or less, or a NULL array, puts the built-in layouts back in play.
void playLayouts(const LayoutTables* layouts, int32_t count) {
    layoutsPlayed = count > 0 ? layouts : NULL;
    layoutsPlayedCount = layoutsPlayed != NULL ? count : 0;
}

int32_t layoutsInPlay() { return layoutsPlayed != NULL ? layoutsPlayedCount : LAYOUT_COUNT; }

LayoutTables layoutInPlay(int32_t layout) {
    return layoutsPlayed != NULL ? layoutsPlayed[layout] : builtInLayout(layout);
}

// Levels wrap round the layouts in play: with 8 of them, level 10 plays layout 2.
int32_t layoutOfLevel(int32_t level) { return level % layoutsInPlay(); }

void loadLayout(int32_t layout) { loadTiles(layoutInPlay(layout).tiles); }
