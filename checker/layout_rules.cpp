// The level checker's table rules and the tables they compare against. Each rule adds one line
// per breach; checkLayoutTables runs them all, in the order of LAYOUT_RULES.
#include "checker/layout_rules.h"

#include "actors/runner.h"

// What the summary of each layout promises.
struct LayoutExpectation {
    int32_t eggs;
    int32_t grain;
    int32_t ladders;
    int32_t floors;
    int32_t empties;
    int32_t topRow;         // the topmost row holding anything
    const char* usedSlots;  // one flag per swan slot, slot 0 first: '1' in use, '0' empty
};

static const LayoutExpectation EXPECTED[LAYOUT_COUNT] = {
    {12, 10, 43, 72, 403, 4, "11001110"},  // layout 0
    {12, 7, 81, 75, 365, 4, "11101100"},   // layout 1
    {12, 10, 70, 54, 394, 4, "11101100"},  // layout 2
    {12, 6, 56, 58, 408, 3, "11111000"},   // layout 3
    {12, 13, 66, 55, 394, 3, "11111000"},  // layout 4
    {12, 9, 55, 43, 421, 3, "11111000"},   // layout 5
    {12, 4, 55, 44, 425, 3, "11101100"},   // layout 6
    {12, 16, 42, 60, 410, 3, "11101100"},  // layout 7
};

// Rows 0 to 2 stay clear in every layout.
static const int32_t CLEAR_TOP_ROWS = 3;

// The runner starts standing on the bottom row.
static const int32_t START_ROW = 25;
static const int32_t START_Y = START_ROW * CELL_SIZE;

// Where a swan may start: above a floor or ladder (the rule), or one of the two exceptions.
enum SwanFooting {
    SWAN_ON_PLATFORM,
    SWAN_IN_AIR,    // start cell and the cell below both empty: it walks off the right edge
    SWAN_ON_GRAIN,  // start cell holds grain, which it can eat only after coming back to it
};

struct SwanException {
    int32_t layout;
    int32_t slot;
    int32_t footing;
};

static const SwanException SWAN_EXCEPTIONS[] = {
    {6, 4, SWAN_ON_GRAIN},
    {7, 5, SWAN_IN_AIR},
};

// The bottom of layout 0 is fixed: rows 19 to 26 exactly as below.
static const int32_t LAYOUT0_BOTTOM_ROW = 19;
static const int32_t LAYOUT0_BOTTOM_ROWS = 8;
static const int32_t LAYOUT0_BOTTOM[LAYOUT0_BOTTOM_ROWS][PLAYFIELD_COLUMNS] = {
    {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0},  // row 19
    {0, 3, 0, 2, 0, 4, 0, 2, 0, 0, 0, 2, 0, 3, 4, 0, 2, 0, 3, 0},  // row 20
    {0, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 0},  // row 21
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0},  // row 22
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0},  // row 23
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0},  // row 24
    {0, 0, 4, 0, 3, 0, 0, 2, 0, 0, 0, 2, 0, 4, 0, 0, 2, 0, 0, 0},  // row 25
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // row 26
};

// Single cells that a layout must hold.
enum CellNeed {
    NEED_FLOOR,
    NEED_EMPTY,
    NEED_NO_FLOOR,
};

struct CellRule {
    int32_t layout;
    int32_t column;
    int32_t row;
    int32_t need;
    const char* what;
};

// Layout 0's step: a runner standing at (66, 120) hops right onto floor cell (9, 15).
static const CellRule CELL_RULES[] = {
    {0, 8, 16, NEED_FLOOR, "the floor under a runner at (66, 120)"},
    {0, 8, 15, NEED_NO_FLOOR, "the body of a runner at (66, 120)"},
    {0, 9, 15, NEED_FLOOR, "the one-cell step in front of it"},
    {0, 8, 14, NEED_EMPTY, "the room for the hop onto the step"},
    {0, 9, 14, NEED_EMPTY, "the room for the hop onto the step"},
};

// Only the five tile codes may occur.
static void checkCodes(int32_t layout, const LayoutTables& tables, Failures& failures) {
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            int32_t code = tables.tiles[row][column];
            if (code < TILE_EMPTY || code > TILE_GRAIN) {
                addFailure(failures, layout, "cell (%d, %d): unknown tile code %d", column, row,
                           code);
            }
        }
    }
}

// Twelve eggs, and the summary's grain, ladder, floor and empty cells.
static void checkCounts(int32_t layout, const LayoutTables& tables, Failures& failures) {
    int32_t counts[TILE_GRAIN + 1] = {};
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            int32_t code = tables.tiles[row][column];
            if (code >= TILE_EMPTY && code <= TILE_GRAIN) counts[code] += 1;
        }
    }
    const LayoutExpectation& expected = EXPECTED[layout];
    struct {
        const char* name;
        int32_t have;
        int32_t want;
    } checks[] = {
        {"eggs", counts[TILE_EGG], expected.eggs},
        {"grain", counts[TILE_GRAIN], expected.grain},
        {"ladder", counts[TILE_LADDER], expected.ladders},
        {"floor", counts[TILE_FLOOR], expected.floors},
        {"empty", counts[TILE_EMPTY], expected.empties},
    };
    for (const auto& check : checks) {
        if (check.have != check.want) {
            addFailure(failures, layout, "%s: %d cells, expected %d", check.name, check.have,
                       check.want);
        }
    }
}

// Rows 0 to 2 clear, and the first row with anything in it the summary's.
static void checkTopRows(int32_t layout, const LayoutTables& tables, Failures& failures) {
    int32_t topRow = PLAYFIELD_ROWS;
    for (int32_t row = PLAYFIELD_ROWS - 1; row >= 0; --row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            if (tables.tiles[row][column] == TILE_EMPTY) continue;
            topRow = row;
            if (row < CLEAR_TOP_ROWS) {
                addFailure(failures, layout, "cell (%d, %d): rows 0 to %d must be empty", column,
                           row, CLEAR_TOP_ROWS - 1);
            }
        }
    }
    if (topRow >= CLEAR_TOP_ROWS && topRow != EXPECTED[layout].topRow) {
        addFailure(failures, layout, "topmost non-empty row is %d, expected %d", topRow,
                   EXPECTED[layout].topRow);
    }
}

// The runner starts on row 25, its body clear of floor and floor under every column it
// overlaps: one column when x is a multiple of 8, else two.
static void checkRunnerStart(int32_t layout, const LayoutTables& tables, Failures& failures) {
    int32_t x = tables.runnerStart[0];
    int32_t y = tables.runnerStart[1];
    if (y != START_Y || x < 0 || x > RUNNER_MAX_X) {
        addFailure(failures, layout, "runner start (%d, %d): not standing on row %d", x, y,
                   START_ROW);
        return;
    }
    int32_t lastColumn = x % CELL_SIZE == 0 ? x / CELL_SIZE : x / CELL_SIZE + 1;
    for (int32_t column = x / CELL_SIZE; column <= lastColumn; ++column) {
        if (layoutCell(tables, column, START_ROW + 1) != TILE_FLOOR) {
            addFailure(failures, layout,
                       "cell (%d, %d): no floor under the runner's start (%d, %d)", column,
                       START_ROW + 1, x, y);
        }
        for (int32_t row = START_ROW - 1; row <= START_ROW; ++row) {
            if (layoutCell(tables, column, row) == TILE_FLOOR) {
                addFailure(failures, layout,
                           "cell (%d, %d): floor inside the runner's start (%d, %d)", column, row,
                           x, y);
            }
        }
    }
}

static void checkLayout0Bottom(int32_t layout, const LayoutTables& tables, Failures& failures) {
    if (layout != 0) return;
    for (int32_t i = 0; i < LAYOUT0_BOTTOM_ROWS; ++i) {
        int32_t row = LAYOUT0_BOTTOM_ROW + i;
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            int32_t want = LAYOUT0_BOTTOM[i][column];
            if (tables.tiles[row][column] != want) {
                addFailure(failures, layout, "cell (%d, %d): the fixed bottom rows want %s here",
                           column, row, tileName(want));
            }
        }
    }
}

static void checkCellRules(int32_t layout, const LayoutTables& tables, Failures& failures) {
    for (const CellRule& rule : CELL_RULES) {
        if (rule.layout != layout) continue;
        int32_t code = layoutCell(tables, rule.column, rule.row);
        const char* broken = nullptr;
        if (rule.need == NEED_FLOOR && code != TILE_FLOOR) broken = "must be floor";
        if (rule.need == NEED_EMPTY && code != TILE_EMPTY) broken = "must be empty";
        if (rule.need == NEED_NO_FLOOR && code == TILE_FLOOR) broken = "must not be floor";
        if (broken != nullptr) {
            addFailure(failures, layout, "cell (%d, %d): %s %s", rule.column, rule.row, rule.what,
                       broken);
        }
    }
}

// The lift runs in an open shaft: cell columns k - 1 and k, top to bottom.
static void checkLiftShaft(int32_t layout, const LayoutTables& tables, Failures& failures) {
    int32_t liftColumn = tables.liftColumn;
    if (liftColumn == 0) return;
    if (liftColumn < 1 || liftColumn > PLAYFIELD_COLUMNS - 1) {
        addFailure(failures, layout, "lift column %d out of range", liftColumn);
        return;
    }
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = liftColumn - 1; column <= liftColumn; ++column) {
            if (tables.tiles[row][column] != TILE_EMPTY) {
                addFailure(failures, layout, "cell (%d, %d): lift shaft not empty", column, row);
            }
        }
    }
}

static int32_t swanFooting(int32_t layout, int32_t slot) {
    for (const SwanException& exception : SWAN_EXCEPTIONS) {
        if (exception.layout == layout && exception.slot == slot) return exception.footing;
    }
    return SWAN_ON_PLATFORM;
}

static int32_t isFloorOrLadder(int32_t code) { return code == TILE_FLOOR || code == TILE_LADDER; }

// A swan walks sideways onto a floor, or onto a ladder cell with floor on either side of it.
static int32_t swanCanStep(const LayoutTables& tables, int32_t column, int32_t row, int32_t step) {
    int32_t next = layoutCell(tables, column + step, row + 1);
    if (next == TILE_FLOOR) return 1;
    return next == TILE_LADDER && (layoutCell(tables, column, row + 1) == TILE_FLOOR ||
                                   layoutCell(tables, column + 2 * step, row + 1) == TILE_FLOOR);
}

// Whether a swan that starts in the cell facing right leaves it along an open way. With one
// way open it turns back, which is right only when that way is to the left; with none it
// walks straight on.
static int32_t swanStartsAlongAWay(const LayoutTables& tables, int32_t column, int32_t row) {
    int32_t right = swanCanStep(tables, column, row, 1);
    int32_t left = swanCanStep(tables, column, row, -1);
    int32_t ways = (layoutCell(tables, column, row - 2) == TILE_LADDER) +
                   (layoutCell(tables, column, row + 1) == TILE_LADDER) + right + left;
    if (ways == 1) return left;
    return ways > 1;
}

// The summary's slots in use, each starting directly above a floor or ladder in an empty or
// ladder cell, bar the two exceptions, with room to walk.
static void checkSwanStarts(int32_t layout, const LayoutTables& tables, Failures& failures) {
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        int32_t startColumn = tables.swanStart[slot][0];
        int32_t startRow = tables.swanStart[slot][1];
        int32_t used = startColumn != 0 && startRow != 0;
        int32_t wanted = EXPECTED[layout].usedSlots[slot] == '1';
        if (used != wanted) {
            addFailure(failures, layout, "swan slot %d: %s, expected %s", slot,
                       used ? "in use" : "empty", wanted ? "in use" : "empty");
        }
        if (!used) continue;
        if (startColumn < 1 || startColumn > PLAYFIELD_COLUMNS || startRow < 1 ||
            startRow > PLAYFIELD_ROWS) {
            addFailure(failures, layout, "swan slot %d at (%d, %d): outside the playfield", slot,
                       startColumn, startRow);
            continue;
        }
        // Slot entries count columns from 1 at the left and rows from 1 at the bottom.
        int32_t column = startColumn - 1;
        int32_t row = PLAYFIELD_ROWS - startRow;
        int32_t cell = layoutCell(tables, column, row);
        int32_t below = layoutCell(tables, column, row + 1);
        switch (swanFooting(layout, slot)) {
        case SWAN_IN_AIR:
            if (cell != TILE_EMPTY || below != TILE_EMPTY) {
                addFailure(failures, layout, "swan slot %d at cell (%d, %d): must start in the air",
                           slot, column, row);
            }
            break;
        case SWAN_ON_GRAIN:
            if (cell != TILE_GRAIN) {
                addFailure(failures, layout, "swan slot %d at cell (%d, %d): must start on grain",
                           slot, column, row);
            }
            if (!isFloorOrLadder(below)) {
                addFailure(failures, layout,
                           "swan slot %d at cell (%d, %d): not above a floor or ladder", slot,
                           column, row);
            }
            break;
        default:
            if (cell != TILE_EMPTY && cell != TILE_LADDER) {
                addFailure(failures, layout, "swan slot %d at cell (%d, %d): starts inside %s",
                           slot, column, row, tileName(cell));
            }
            if (!isFloorOrLadder(below)) {
                addFailure(failures, layout,
                           "swan slot %d at cell (%d, %d): not above a floor or ladder", slot,
                           column, row);
            }
            break;
        }
        // A swan that sets off along no open way paces between its start and the cell beside,
        // over thin air, for the whole level.
        if (swanFooting(layout, slot) != SWAN_IN_AIR && !swanStartsAlongAWay(tables, column, row)) {
            addFailure(failures, layout,
                       "swan slot %d at cell (%d, %d): sets off along no open way", slot, column,
                       row);
        }
    }
}

typedef void (*RuleCheck)(int32_t layout, const LayoutTables& tables, Failures& failures);

// Every rule a layout must pass; a new rule is one more entry.
static const RuleCheck LAYOUT_RULES[] = {
    checkCodes,
    checkCounts,
    checkTopRows,
    checkRunnerStart,
    checkLayout0Bottom,
    checkCellRules,
    checkLiftShaft,
    checkSwanStarts,
};

void checkLayoutTables(int32_t layout, const LayoutTables& tables, Failures& failures) {
    if (layout < 0 || layout >= LAYOUT_COUNT) {
        addFailure(failures, layout, "no such layout");
        return;
    }
    for (RuleCheck rule : LAYOUT_RULES) rule(layout, tables, failures);
}

