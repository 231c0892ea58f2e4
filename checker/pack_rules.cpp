// The pack rules, each a small test of the tables or of the runner's first frame, and the proof.
#include "checker/pack_rules.h"

#include <cstdio>

#include "actors/lift.h"
#include "actors/runner.h"
#include "shell/game.h"
#include "shell/save.h"
#include "checker/play_proof.h"
#include "world/pickups.h"

static const int32_t CLEAR_TOP_ROWS = 3;
// The runner's start lies where its body (the rows above and at y / 8) and the cell under its
// feet are all in the grid.
static const int32_t START_LOWEST_Y = CELL_SIZE;
static const int32_t START_HIGHEST_Y = (PLAYFIELD_ROWS - 2) * CELL_SIZE;

static std::string format(const char* pattern, int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
    char text[200];
    std::snprintf(text, sizeof text, pattern, static_cast<int>(a), static_cast<int>(b), static_cast<int>(c),
                  static_cast<int>(d));
    return text;
}

static void breach(std::vector<PackBreach>& breaches, int32_t layout, int32_t column, int32_t row, int32_t slot,
                   const std::string& words) {
    breaches.push_back(PackBreach{layout, column, row, slot, words});
}

// "a floor", "a ladder", "an egg", "grain": what a cell holds, in words.
static const char* holding(int32_t code) {
    switch (code) {
    case TILE_FLOOR: return "a floor";
    case TILE_LADDER: return "a ladder";
    case TILE_EGG: return "an egg";
    case TILE_GRAIN: return "grain";
    default: return "nothing";
    }
}

static void checkEggs(int32_t layout, const LayoutTables& tables, std::vector<PackBreach>& breaches) {
    int32_t eggs = 0;
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) eggs += tables.tiles[row][column] == TILE_EGG;
    }
    if (eggs != EGGS_PER_LAYOUT) {
        breach(breaches, layout, -1, -1, -1, format("%d eggs: the level needs exactly %d", eggs, EGGS_PER_LAYOUT));
    }
}

static void checkTopRows(int32_t layout, const LayoutTables& tables, std::vector<PackBreach>& breaches) {
    for (int32_t row = 0; row < CLEAR_TOP_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            int32_t code = tables.tiles[row][column];
            if (code == TILE_EMPTY) continue;
            breach(breaches, layout, column, row, -1,
                   std::string("rows 0 to 2 must be empty; this cell holds ") + holding(code));
        }
    }
}

// The runner starts standing: in the playfield, on a cell top (y a multiple of 8), with a floor
// or a ladder's top under a foot, no floor in its body, and it stays put on its first frame
// with nothing held. The playfield must hold the layout.
static void checkRunnerStart(int32_t layout, const LayoutTables& tables, std::vector<PackBreach>& breaches) {
    int32_t x = tables.runnerStart[0];
    int32_t y = tables.runnerStart[1];
    std::string start = format("the runner's start (%d, %d)", x, y);
    if (x < 0 || x > RUNNER_MAX_X || y < START_LOWEST_Y || y > START_HIGHEST_Y) {
        breach(breaches, layout, -1, -1, -1,
               start + format(" lies outside the playfield: x from 0 to %d, y from %d to %d", RUNNER_MAX_X,
                              START_LOWEST_Y, START_HIGHEST_Y));
        return;
    }
    if (y % CELL_SIZE != 0) {
        breach(breaches, layout, -1, -1, -1, start + " is not on a cell's top: y must be a multiple of 8");
        return;
    }
    int32_t firstColumn = x / CELL_SIZE;
    int32_t lastColumn = x % CELL_SIZE == 0 ? firstColumn : firstColumn + 1;
    int32_t feetRow = y / CELL_SIZE + 1;
    int32_t footing = 0;
    int32_t inside = 0;
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
        footing |= isStandable(column, feetRow);
        for (int32_t row = feetRow - 2; row < feetRow; ++row) {
            if (tileAt(column, row) != TILE_FLOOR) continue;
            breach(breaches, layout, column, row, -1, start + ": a floor inside the runner");
            inside = 1;
        }
    }
    if (!footing) {
        breach(breaches, layout, firstColumn, feetRow, -1, start + ": no floor or ladder's top under its feet");
        return;
    }
    if (inside) return;
    Runner after;
    int32_t liftAfter = 0;
    int32_t alive = stepRunnerFrame(startRunner(tables), LIFT_START_Y, 0, after, liftAfter);
    if (!alive || after.y != y || after.airborne) {
        breach(breaches, layout, firstColumn, feetRow, -1, start + ": the runner falls on its first frame with nothing held");
    }
}

// The lift's shaft, the two columns its platforms span, holds nothing from top to bottom.
static void checkLiftShaft(int32_t layout, const LayoutTables& tables, std::vector<PackBreach>& breaches) {
    if (tables.liftColumn == 0) return;
    for (int32_t column = tables.liftColumn - 1; column <= tables.liftColumn && column < PLAYFIELD_COLUMNS; ++column) {
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            int32_t code = tables.tiles[row][column];
            if (code == TILE_EMPTY) continue;
            breach(breaches, layout, column, row, -1,
                   std::string("the lift's shaft holds ") + holding(code) + format(" in row %d", row));
        }
    }
}

static void checkSwanSlots(int32_t layout, const LayoutTables& tables, std::vector<PackBreach>& breaches) {
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        int32_t startColumn = tables.swanStart[slot][0];
        int32_t startRow = tables.swanStart[slot][1];
        if (startColumn == 0 && startRow == 0) continue;
        std::string where = format("swan slot %d (%d,%d)", slot, startColumn, startRow);
        if (startColumn < 1 || startColumn > PLAYFIELD_COLUMNS || startRow < 1 || startRow > PLAYFIELD_ROWS) {
            breach(breaches, layout, -1, -1, slot,
                   where + format(" lies outside the grid: columns 1 to %d, rows 1 to %d (0,0 is no swan)",
                                  PLAYFIELD_COLUMNS, PLAYFIELD_ROWS));
            continue;
        }
        // Slots count columns from 1 at the left and rows from 1 at the bottom.
        int32_t column = startColumn - 1;
        int32_t row = PLAYFIELD_ROWS - startRow;
        int32_t below = row + 1 < PLAYFIELD_ROWS ? tables.tiles[row + 1][column] : TILE_EMPTY;
        if (below != TILE_FLOOR && below != TILE_LADDER) {
            breach(breaches, layout, column, row, slot, where + ": not directly above a floor or a ladder");
        }
    }
}

// The proof's own lines begin "layout N: "; a pack's breach names its layout apart.
static void addProofFailures(int32_t layout, const PlayProof& proof, std::vector<PackBreach>& breaches) {
    for (const std::string& failure : proof.failures) {
        size_t colon = failure.find(": ");
        std::string words = colon == std::string::npos ? failure : failure.substr(colon + 2);
        int column = -1, row = -1;
        if (std::sscanf(words.c_str(), "cell (%d, %d): ", &column, &row) == 2) {
            words = words.substr(words.find("): ") + 3);
        } else {
            column = -1;
            row = -1;
        }
        breach(breaches, layout, column, row, -1, words);
    }
}

void checkPackLayout(int32_t layout, const LayoutTables& tables, int32_t depth, std::vector<PackBreach>& breaches) {
    size_t before = breaches.size();
    checkEggs(layout, tables, breaches);
    checkTopRows(layout, tables, breaches);
    checkLiftShaft(layout, tables, breaches);
    checkSwanSlots(layout, tables, breaches);
    // The first frame borrows the game's globals and gives them back as they were.
    GameSave saved;
    saveGame(saved);
    loadProofLayout(tables);
    checkRunnerStart(layout, tables, breaches);
    restoreGame(saved);
    if (depth != CHECK_PLAY || breaches.size() != before) return;
    PlayProof proof;
    provePlayable(layout, tables, 0, proof);
    addProofFailures(layout, proof, breaches);
}

std::string breachLine(const std::string& file, const PackBreach& breach) {
    std::string line = file + ": layout " + std::to_string(breach.layout) + ": ";
    if (breach.column >= 0) line += format("cell (%d, %d): ", breach.column, breach.row);
    return line + breach.words;
}
