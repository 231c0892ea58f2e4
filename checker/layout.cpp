// One layout as the level checker reads it: the built-in tables, its cells, and failure lines.
#include "checker/layout.h"

#include <cstdarg>

// Reads the built-in LEVEL_TILES rather than any tables passed in, and prints each cell with %d,
// so a row stays 20 characters only while every code is a single digit.
void printLayouts(FILE* out) {
    for (int32_t layout = 0; layout < LAYOUT_COUNT; ++layout) {
        std::fprintf(out, "layout %d\n", static_cast<int>(layout));
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
                std::fprintf(out, "%d", static_cast<int>(LEVEL_TILES[layout][row][column]));
            }
            std::fputc('\n', out);
        }
    }
}

void addFailure(Failures& failures, int32_t layout, const char* format, ...) {
    char text[256];
    // The prefix is written first and its length used as the offset, so vsnprintf appends the
    // caller's text after it, cut short to fit the 256-byte buffer.
    int32_t used = std::snprintf(text, sizeof text, "layout %d: ", static_cast<int>(layout));
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, sizeof text - used, format, args);
    va_end(args);
    failures.push_back(text);
}

int32_t layoutCell(const LayoutTables& tables, int32_t column, int32_t row) {
    // Callers probe neighbours such as column - 1 or row + 1 without bounds checks; column -1
    // simply reads as empty.
    if (column < 0 || column >= PLAYFIELD_COLUMNS || row < 0 || row >= PLAYFIELD_ROWS) {
        return TILE_EMPTY;
    }
    return tables.tiles[row][column];
}

const char* tileName(int32_t code) {
    switch (code) {
    case TILE_EMPTY: return "empty";
    case TILE_FLOOR: return "floor";
    case TILE_LADDER: return "a ladder";
    case TILE_EGG: return "an egg";
    case TILE_GRAIN: return "grain";
    // Any code outside the five known tiles still gets a printable name.
    default: return "an unknown code";
    }
}
