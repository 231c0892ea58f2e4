// The level checker as a whole: the table rules (layout_rules.h), then the playability proof
// (play_proof.h). Shared by the eggrun-levels tool and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/layout.h"

// How far a check goes: the tables alone, or also the proof that every layout can be played.
enum CheckDepth {
    CHECK_TABLES = 0,
    CHECK_PLAY = 1,
};

// Every rule that the given tables break for that layout, one line each, in the form
// "layout 3: cell (11, 7): lift shaft not empty", the proof's last. Empty when the layout holds.
std::vector<std::string> checkLayout(int32_t layout, const LayoutTables& tables,
                                     int32_t depth = CHECK_PLAY);

// checkLayout over the eight built-in layouts, in order.
std::vector<std::string> checkAllLayouts(int32_t depth = CHECK_PLAY);
