// The level checker: each layout against its counts and the properties that play relies on
// (an open lift shaft, footing under the runner's and the swans' starts, the fixed bottom of
// layout 0). Shared by the eggrun-levels tool and the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/levels.h"

// The tables one layout is checked with, laid out as the game holds them.
struct LayoutTables {
    const int32_t (*tiles)[PLAYFIELD_COLUMNS];  // PLAYFIELD_ROWS rows, row 0 first
    const int32_t* runnerStart;                 // x, y in playfield units
    const int32_t (*swanStart)[2];              // SWAN_SLOTS entries of (column, row)
    int32_t liftColumn;                         // counting from 1; 0 for no lift
};

// The built-in tables of one layout (0 to LAYOUT_COUNT - 1).
LayoutTables builtInLayout(int32_t layout);

// Every rule that the given tables break for that layout, one line each, in the form
// "layout 3: cell (11, 7): lift shaft not empty". Empty when the layout holds.
std::vector<std::string> checkLayout(int32_t layout, const LayoutTables& tables);

// checkLayout over the eight built-in layouts, in order.
std::vector<std::string> checkAllLayouts();

// Writes the eight built-in layouts for other tools: a line "layout N", then 27 lines of
// 20 digits, row 0 first, column 0 first.
void printLayouts(FILE* out);
