// One layout as the level checker reports on it: the cells and tile names its reports use, the
// built-in layouts printed for other tools, and the failure lines both the table rules
// (layout_rules.h) and the playability proof (play_proof.h) write.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/levels.h"

// Writes the eight built-in layouts for other tools: a line "layout N", then 27 lines of
// 20 digits, row 0 first, column 0 first.
void printLayouts(FILE* out);

// One line per broken rule, in the form "layout 3: cell (11, 7): lift shaft not empty".
typedef std::vector<std::string> Failures;

// Adds one failure line, "layout N: " and then the printf-style text.
void addFailure(Failures& failures, int32_t layout, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A cell of the layout; outside the grid reads as empty, as it does in play.
int32_t layoutCell(const LayoutTables& tables, int32_t column, int32_t row);

// "empty", "floor", "a ladder", "an egg", "grain" for the tile codes.
const char* tileName(int32_t code);
