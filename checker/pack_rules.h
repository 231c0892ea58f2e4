// The rules a level pack's layout must keep to be played.
// A layout is sound when it holds exactly twelve eggs and nothing in rows 0 to 2, its runner
// starts standing, its lift's shaft is open, every swan slot in use lies in the grid directly
// above a floor or ladder, and the playability proof holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/layout_check.h"
#include "world/levels.h"
#include "world/pack.h"

// One rule a layout breaks, where and in words.
struct PackBreach {
    int32_t layout;  // counted from 1
    int32_t column;  // the cell the breach is at, or -1
    int32_t row;
    int32_t slot;    // the swan slot (0 to 7) it is about, or -1
    std::string words;
};

// Every rule the layout (numbered from 1) breaks, in the order above; at CHECK_PLAY the proof
// runs too, once the other rules hold. Leaves the game's globals as it found them.
void checkPackLayout(int32_t layout, const LayoutTables& tables, int32_t depth, std::vector<PackBreach>& breaches);

// A breach as one line: "FILE: layout 2: cell (5, 9): the lift's shaft holds a floor in row 9".
std::string breachLine(const std::string& file, const PackBreach& breach);
