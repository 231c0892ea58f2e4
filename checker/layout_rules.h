// The level checker's layout rules: each layout against its counts and the properties that play
// relies on (an open lift shaft, footing under the runner's and the swans' starts, the fixed
// bottom of layout 0), and at CHECK_PLAY also the playability proof (play_proof.h). Shared by
// the eggrun-levels tool, the eggrun-planner tool and the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/levels.h"

// How far a check goes: the tables alone, or also the proof that every layout can be played.
enum CheckDepth {
    CHECK_TABLES = 0,
    CHECK_PLAY = 1,
};

// Every rule that the given tables break for that layout, one line each, in the form
// "layout 3: cell (11, 7): lift shaft not empty". Empty when the layout holds.
std::vector<std::string> checkLayout(int32_t layout, const LayoutTables& tables,
                                     int32_t depth = CHECK_PLAY);

// checkLayout over the eight built-in layouts, in order.
std::vector<std::string> checkAllLayouts(int32_t depth = CHECK_PLAY);

// Writes the eight built-in layouts for other tools: a line "layout N", then 27 lines of
// 20 digits, row 0 first, column 0 first.
void printLayouts(FILE* out);

// ---- Shared with the proof ----

typedef std::vector<std::string> Failures;

// Adds one failure line, "layout N: " and then the printf-style text.
void addFailure(Failures& failures, int32_t layout, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A cell of the layout; outside the grid reads as empty, as it does in play.
int32_t layoutCell(const LayoutTables& tables, int32_t column, int32_t row);

// "empty", "floor", "a ladder", "an egg", "grain" for the tile codes.
const char* tileName(int32_t code);
