// The level checker's table rules: each layout against its counts and the properties that play
// relies on (an open lift shaft, footing under the runner's and the swans' starts, the fixed
// bottom of layout 0). The playability proof is play_proof.h; layout_check.h runs both.
#pragma once

#include <cstdint>

#include "checker/layout.h"

// Adds a line for every table rule that the given tables break for that layout (0 to
// LAYOUT_COUNT - 1, whose summary they are held to; any other number is one failure).
void checkLayoutTables(int32_t layout, const LayoutTables& tables, Failures& failures);
