// The level checker's rules and the tables they compare against. Each rule adds one line per
// breach; checkLayout runs them all, in the order of LAYOUT_RULES.
#include "tools/levels/level_check.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <deque>

#include "actors/lift.h"
#include "actors/runner.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "world/pickups.h"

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

typedef std::vector<std::string> Failures;

static void fail(Failures& failures, int32_t layout, const char* format, ...) {
    char text[256];
    int32_t used = std::snprintf(text, sizeof text, "layout %d: ", static_cast<int>(layout));
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, sizeof text - used, format, args);
    va_end(args);
    failures.push_back(text);
}

// A cell of the layout; outside the grid reads as empty, as it does in play.
static int32_t cellAt(const LayoutTables& tables, int32_t column, int32_t row) {
    if (column < 0 || column >= PLAYFIELD_COLUMNS || row < 0 || row >= PLAYFIELD_ROWS) {
        return TILE_EMPTY;
    }
    return tables.tiles[row][column];
}

static const char* tileName(int32_t code) {
    switch (code) {
    case TILE_EMPTY: return "empty";
    case TILE_FLOOR: return "floor";
    case TILE_LADDER: return "a ladder";
    case TILE_EGG: return "an egg";
    case TILE_GRAIN: return "grain";
    default: return "an unknown code";
    }
}

// Only the five tile codes may occur.
static void checkCodes(int32_t layout, const LayoutTables& tables, Failures& failures) {
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            int32_t code = tables.tiles[row][column];
            if (code < TILE_EMPTY || code > TILE_GRAIN) {
                fail(failures, layout, "cell (%d, %d): unknown tile code %d", column, row, code);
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
            fail(failures, layout, "%s: %d cells, expected %d", check.name, check.have, check.want);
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
                fail(failures, layout, "cell (%d, %d): rows 0 to %d must be empty", column, row,
                     CLEAR_TOP_ROWS - 1);
            }
        }
    }
    if (topRow >= CLEAR_TOP_ROWS && topRow != EXPECTED[layout].topRow) {
        fail(failures, layout, "topmost non-empty row is %d, expected %d", topRow,
             EXPECTED[layout].topRow);
    }
}

// The runner starts on row 25, its body clear of floor and floor under every column it
// overlaps: one column when x is a multiple of 8, else two.
static void checkRunnerStart(int32_t layout, const LayoutTables& tables, Failures& failures) {
    int32_t x = tables.runnerStart[0];
    int32_t y = tables.runnerStart[1];
    if (y != START_Y || x < 0 || x > RUNNER_MAX_X) {
        fail(failures, layout, "runner start (%d, %d): not standing on row %d", x, y, START_ROW);
        return;
    }
    int32_t lastColumn = x % CELL_SIZE == 0 ? x / CELL_SIZE : x / CELL_SIZE + 1;
    for (int32_t column = x / CELL_SIZE; column <= lastColumn; ++column) {
        if (cellAt(tables, column, START_ROW + 1) != TILE_FLOOR) {
            fail(failures, layout, "cell (%d, %d): no floor under the runner's start (%d, %d)",
                 column, START_ROW + 1, x, y);
        }
        for (int32_t row = START_ROW - 1; row <= START_ROW; ++row) {
            if (cellAt(tables, column, row) == TILE_FLOOR) {
                fail(failures, layout, "cell (%d, %d): floor inside the runner's start (%d, %d)",
                     column, row, x, y);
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
                fail(failures, layout, "cell (%d, %d): the fixed bottom rows want %s here", column,
                     row, tileName(want));
            }
        }
    }
}

static void checkCellRules(int32_t layout, const LayoutTables& tables, Failures& failures) {
    for (const CellRule& rule : CELL_RULES) {
        if (rule.layout != layout) continue;
        int32_t code = cellAt(tables, rule.column, rule.row);
        const char* broken = nullptr;
        if (rule.need == NEED_FLOOR && code != TILE_FLOOR) broken = "must be floor";
        if (rule.need == NEED_EMPTY && code != TILE_EMPTY) broken = "must be empty";
        if (rule.need == NEED_NO_FLOOR && code == TILE_FLOOR) broken = "must not be floor";
        if (broken != nullptr) {
            fail(failures, layout, "cell (%d, %d): %s %s", rule.column, rule.row, rule.what,
                 broken);
        }
    }
}

// The lift runs in an open shaft: cell columns k - 1 and k, top to bottom.
static void checkLiftShaft(int32_t layout, const LayoutTables& tables, Failures& failures) {
    int32_t liftColumn = tables.liftColumn;
    if (liftColumn == 0) return;
    if (liftColumn < 1 || liftColumn > PLAYFIELD_COLUMNS - 1) {
        fail(failures, layout, "lift column %d out of range", liftColumn);
        return;
    }
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = liftColumn - 1; column <= liftColumn; ++column) {
            if (tables.tiles[row][column] != TILE_EMPTY) {
                fail(failures, layout, "cell (%d, %d): lift shaft not empty", column, row);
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
    int32_t next = cellAt(tables, column + step, row + 1);
    if (next == TILE_FLOOR) return 1;
    return next == TILE_LADDER && (cellAt(tables, column, row + 1) == TILE_FLOOR ||
                                   cellAt(tables, column + 2 * step, row + 1) == TILE_FLOOR);
}

// Whether a swan that starts in the cell facing right leaves it along an open way. With one
// way open it turns back, which is right only when that way is to the left; with none it
// walks straight on.
static int32_t swanStartsAlongAWay(const LayoutTables& tables, int32_t column, int32_t row) {
    int32_t right = swanCanStep(tables, column, row, 1);
    int32_t left = swanCanStep(tables, column, row, -1);
    int32_t ways = (cellAt(tables, column, row - 2) == TILE_LADDER) +
                   (cellAt(tables, column, row + 1) == TILE_LADDER) + right + left;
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
            fail(failures, layout, "swan slot %d: %s, expected %s", slot, used ? "in use" : "empty",
                 wanted ? "in use" : "empty");
        }
        if (!used) continue;
        if (startColumn < 1 || startColumn > PLAYFIELD_COLUMNS || startRow < 1 ||
            startRow > PLAYFIELD_ROWS) {
            fail(failures, layout, "swan slot %d at (%d, %d): outside the playfield", slot,
                 startColumn, startRow);
            continue;
        }
        // Slot entries count columns from 1 at the left and rows from 1 at the bottom.
        int32_t column = startColumn - 1;
        int32_t row = PLAYFIELD_ROWS - startRow;
        int32_t cell = cellAt(tables, column, row);
        int32_t below = cellAt(tables, column, row + 1);
        switch (swanFooting(layout, slot)) {
        case SWAN_IN_AIR:
            if (cell != TILE_EMPTY || below != TILE_EMPTY) {
                fail(failures, layout, "swan slot %d at cell (%d, %d): must start in the air", slot,
                     column, row);
            }
            break;
        case SWAN_ON_GRAIN:
            if (cell != TILE_GRAIN) {
                fail(failures, layout, "swan slot %d at cell (%d, %d): must start on grain", slot,
                     column, row);
            }
            if (!isFloorOrLadder(below)) {
                fail(failures, layout, "swan slot %d at cell (%d, %d): not above a floor or ladder",
                     slot, column, row);
            }
            break;
        default:
            if (cell != TILE_EMPTY && cell != TILE_LADDER) {
                fail(failures, layout, "swan slot %d at cell (%d, %d): starts inside %s", slot,
                     column, row, tileName(cell));
            }
            if (!isFloorOrLadder(below)) {
                fail(failures, layout, "swan slot %d at cell (%d, %d): not above a floor or ladder",
                     slot, column, row);
            }
            break;
        }
        // A swan that sets off along no open way paces between its start and the cell beside,
        // over thin air, for the whole level.
        if (swanFooting(layout, slot) != SWAN_IN_AIR && !swanStartsAlongAWay(tables, column, row)) {
            fail(failures, layout, "swan slot %d at cell (%d, %d): sets off along no open way",
                 slot, column, row);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Playability: every state the runner can reach from its start, found by stepping the game's
// own movement (updateRunner, the death tests of checkRunnerDeath, moveLift) under every
// combination of held controls. The grid stays as loaded: eggs and grain neither hold the
// runner up nor stop it, so taking them changes no way. The swans are left out: they only end
// lives.
//
// A state is the runner's record and the lift's phase. A node holds one record and the set of
// phases it is reached with, so that the many frames that never come near the lift are
// stepped once for all phases:
// - Outside the shaft (x not strictly between its edges after the frame) nothing in the frame
//   reads the lift, so one step stands for every phase, and the phases move on one unit.
// - A frame that ends in the shaft is split at the lift check and finished at each phase the
//   node is reached with; the phases where no platform catches the runner share one edge.
// - A record that some held controls keep exactly as it is, clear of the shaft, is reached at
//   every phase once it is reached at one: the runner waits there for the lift to come round.
// - Records are settled first (settleRunner): fields that nothing reads again count as one.
// Every step of the search is a real frame from a real record, so every node is reachable,
// and the phases each node holds are exactly those it is reached with. The search back then
// follows the same edges, phase by phase, from the places where the runner stands at its start.

// Where each field of the runner lies in its 64-bit key: value + bias in `bits` bits.
struct PackedField {
    int32_t Runner::*field;
    int32_t bias;
    int32_t bits;
};

static const PackedField PACKED_FIELDS[] = {
    {&Runner::x, 16, 8},
    {&Runner::y, 128, 10},  // a jump off the lift rises above row 0
    {&Runner::vx, 1, 2},
    {&Runner::arcCounter, 16, 8},
    {&Runner::facing, 0, 1},
    {&Runner::onLadder, 0, 1},
    {&Runner::airborne, 0, 1},
    {&Runner::shortHop, 0, 1},
    {&Runner::onLift, 0, 1},
    {&Runner::nudge, 2, 3},
    {&Runner::ladderJump, 0, 1},
    {&Runner::bounceTimer, 0, 4},
};
// Set in every key, so that no key is 0, the empty slot of the index.
static const uint64_t KEY_MARK = uint64_t(1) << 63;

uint64_t packRunner(const Runner& state) {
    uint64_t key = 0;
    int32_t shift = 0;
    for (const PackedField& packed : PACKED_FIELDS) {
        int32_t value = state.*packed.field + packed.bias;
        if (value < 0 || value >= (1 << packed.bits)) return 0;
        key |= uint64_t(value) << shift;
        shift += packed.bits;
    }
    return key | KEY_MARK;
}

void unpackRunner(uint64_t key, Runner& state) {
    state = Runner{};
    int32_t shift = 0;
    for (const PackedField& packed : PACKED_FIELDS) {
        int32_t value = int32_t((key >> shift) & ((uint64_t(1) << packed.bits) - 1));
        state.*packed.field = value - packed.bias;
        shift += packed.bits;
    }
}

// The tolerance of rideLift's catch, max(jumpStep(arcCounter), 4), is 5 from this counter on.
static const int32_t WIDE_CATCH_COUNTER = 18;

// Sets the fields that nothing will read again to one value, so that records differing only
// there count as one state. Out of the air, vx, nudge and arcCounter wait for the next way into
// the air, and all three ways (the jump starts and startFall) set them before the arc reads
// them; the bounce timer only negates vx, and a catch by the lift only keeps them. Until then
// only rideLift reads arcCounter, for its catch tolerance: 4 below counter 18, 5 from there on.
// ladderJump only resets the climbing picture.
void settleRunner(Runner& state) {
    state.animFrame = 0;
    state.ladderJump = 0;
    if (state.airborne == 0) {
        state.vx = 0;
        state.nudge = 0;
        state.arcCounter = state.arcCounter >= WIDE_CATCH_COUNTER ? WIDE_CATCH_COUNTER : 0;
    }
}

static int32_t sameRunner(const Runner& a, const Runner& b) {
    for (const PackedField& packed : PACKED_FIELDS) {
        if (a.*packed.field != b.*packed.field) return 0;
    }
    return 1;
}

// ---- Sets of lift phases ----

int32_t hasPhase(const PhaseSet& set, int32_t phase) {
    return (set.words[phase / 64] >> (phase % 64)) & 1;
}

static void addPhase(PhaseSet& set, int32_t phase) {
    set.words[phase / 64] |= uint64_t(1) << (phase % 64);
}

static PhaseSet noPhases() { return PhaseSet{}; }

// The first phase of the set from `from` on, or PHASE_COUNT when there is none.
static int32_t nextPhase(const PhaseSet& set, int32_t from) {
    for (int32_t word = from / 64; word < PHASE_WORDS; ++word) {
        uint64_t bits = set.words[word];
        if (word == from / 64) bits &= ~uint64_t(0) << (from % 64);
        if (bits != 0) return word * 64 + __builtin_ctzll(bits);
    }
    return PHASE_COUNT;
}

static PhaseSet makeAllPhases() {
    PhaseSet set = noPhases();
    for (int32_t phase = 0; phase < PHASE_COUNT; ++phase) addPhase(set, phase);
    return set;
}

static const PhaseSet ALL_PHASES = makeAllPhases();

static int32_t isEmpty(const PhaseSet& set) {
    uint64_t any = 0;
    for (uint64_t word : set.words) any |= word;
    return any == 0;
}

static int32_t phaseCount(const PhaseSet& set) {
    int32_t count = 0;
    for (uint64_t word : set.words) count += __builtin_popcountll(word);
    return count;
}

static PhaseSet both(const PhaseSet& a, const PhaseSet& b) {
    PhaseSet set;
    for (int32_t i = 0; i < PHASE_WORDS; ++i) set.words[i] = a.words[i] & b.words[i];
    return set;
}

static PhaseSet without(const PhaseSet& a, const PhaseSet& b) {
    PhaseSet set;
    for (int32_t i = 0; i < PHASE_WORDS; ++i) set.words[i] = a.words[i] & ~b.words[i];
    return set;
}

static void addAll(PhaseSet& set, const PhaseSet& more) {
    for (int32_t i = 0; i < PHASE_WORDS; ++i) set.words[i] |= more.words[i];
}

// The phases one frame later: moveLift takes every phase one down and 0 round to 225
// (buildReachGraph makes sure of that against moveLift itself).
static PhaseSet phasesAfterFrame(const PhaseSet& set) {
    PhaseSet after = noPhases();
    for (int32_t i = 0; i < PHASE_WORDS; ++i) {
        after.words[i] = set.words[i] >> 1;
        if (i + 1 < PHASE_WORDS) after.words[i] |= set.words[i + 1] << 63;
    }
    if (hasPhase(set, 0)) addPhase(after, PHASE_COUNT - 1);
    return after;
}

// The phases whose next frame lands in the set: the other way round.
static PhaseSet phasesBeforeFrame(const PhaseSet& set) {
    PhaseSet before = noPhases();
    for (int32_t i = PHASE_WORDS - 1; i >= 0; --i) {
        before.words[i] = set.words[i] << 1;
        if (i > 0) before.words[i] |= set.words[i - 1] >> 63;
    }
    // Phase 226 and above do not exist; 225 comes from 0.
    before.words[PHASE_WORDS - 1] &= (uint64_t(1) << (PHASE_COUNT % 64)) - 1;
    if (hasPhase(set, PHASE_COUNT - 1)) addPhase(before, 0);
    return before;
}

// ---- The index of runners ----

static uint64_t slotOf(const StateIndex& index, uint64_t key) {
    return (key * 0x9e3779b97f4a7c15ull) >> index.shift;
}

uint32_t findRunnerNode(const StateIndex& index, uint64_t key) {
    if (index.keys.empty()) return NO_NODE;
    uint64_t mask = index.keys.size() - 1;
    for (uint64_t slot = slotOf(index, key);; slot = (slot + 1) & mask) {
        if (index.keys[slot] == key) return index.nodes[slot];
        if (index.keys[slot] == 0) return NO_NODE;
    }
}

static const size_t FIRST_INDEX_SIZE = size_t(1) << 16;

static void growIndex(StateIndex& index) {
    std::vector<uint64_t> keys;
    std::vector<uint32_t> nodes;
    keys.swap(index.keys);
    nodes.swap(index.nodes);
    size_t size = keys.empty() ? FIRST_INDEX_SIZE : keys.size() * 2;
    index.shift = 64;
    for (size_t s = size; s > 1; s /= 2) index.shift -= 1;
    index.keys.assign(size, 0);
    index.nodes.assign(size, NO_NODE);
    uint64_t mask = size - 1;
    for (size_t old = 0; old < keys.size(); ++old) {
        if (keys[old] == 0) continue;
        uint64_t slot = slotOf(index, keys[old]);
        while (index.keys[slot] != 0) slot = (slot + 1) & mask;
        index.keys[slot] = keys[old];
        index.nodes[slot] = nodes[old];
    }
}

uint32_t addIndexKey(StateIndex& index, uint64_t key, uint32_t next, int32_t& added) {
    if (2 * (index.used + 1) > index.keys.size()) growIndex(index);
    uint64_t mask = index.keys.size() - 1;
    uint64_t slot = slotOf(index, key);
    for (; index.keys[slot] != 0; slot = (slot + 1) & mask) {
        if (index.keys[slot] == key) {
            added = 0;
            return index.nodes[slot];
        }
    }
    index.keys[slot] = key;
    index.nodes[slot] = next;
    index.used += 1;
    added = 1;
    return next;
}

// ---- One frame of the runner ----

void loadProofLayout(const LayoutTables& tables) {
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            playfield.cells[column * PLAYFIELD_ROWS + row] = tables.tiles[row][column];
        }
    }
    lift.column = tables.liftColumn;
    lift.y = LIFT_START_Y;
}

static void holdControls(int32_t held) {
    controls.left = (held & HOLD_LEFT) != 0;
    controls.right = (held & HOLD_RIGHT) != 0;
    controls.up = (held & HOLD_UP) != 0;
    controls.down = (held & HOLD_DOWN) != 0;
    controls.jump = (held & HOLD_JUMP) != 0;
}

int32_t stepRunnerFrame(const Runner& from, int32_t liftY, int32_t held, Runner& to,
                        int32_t& liftAfter) {
    runner = from;
    lift.y = liftY;
    holdControls(held);
    updateRunner();
    gameState = STATE_PLAYING;
    checkRunnerDeath();
    moveLift();
    to = runner;
    to.animFrame = 0;
    liftAfter = lift.y;
    return gameState != STATE_LIFE_LOST;
}

// Where the lift can reach the runner: rideLift tests the runner's x strictly between the two
// edges of the shaft and reads the lift nowhere else, and nothing else in the frame reads the
// lift. A frame that ends with x outside runs alike whatever the phase; the runner's x is
// settled before rideLift, so one step at any phase tells.
static int32_t inShaft(int32_t liftColumn, int32_t x) {
    int32_t right = CELL_SIZE * liftColumn;
    return liftColumn != 0 && x > right - CELL_SIZE && x < right;
}

// The y above which a frame in the air cannot end on the lift at its top: a catch sets the
// runner at most a catch tolerance (5) lower than it is after its arc step (at most 2 up).
static const int32_t CLEAR_OF_LIFT_TOP_Y = LIFT_TOP_Y + 2 + 5;
// The arc step after which a hop ends, at counter -6.
static const int32_t LAST_HOP_COUNTER = -6;

// The held controls worth trying in a state; every other combination does exactly what one
// of these does. Up and down are read only by the climb, which does nothing unless x is a
// multiple of 8 once the walking steps have run; those move x by one unit at most and clamp
// only at 0 and 152, so from an offset of 2 to 6 (x from 1 to 151) no climb can start. In the
// air, off the ladder and off a multiple of 8, the runner cannot walk, start a jump or climb:
// left and right are read only by the landing's one-unit shift, where both together cancel
// out like neither, and jump only by the fall test, which runs in the air only once a hop has
// ended, and by the top of the lift.
static int32_t heldChoices(const Runner& state, int32_t liftColumn,
                           int32_t choices[HOLD_COMBINATIONS]) {
    int32_t count = 0;
    int32_t offset = state.x % CELL_SIZE;
    if (state.airborne == 1 && state.onLadder == 0 && offset != 0) {
        int32_t hopEnds = state.shortHop == 1 && state.arcCounter == LAST_HOP_COUNTER;
        int32_t nearLiftTop = liftColumn != 0 && state.y <= CLEAR_OF_LIFT_TOP_Y;
        const int32_t sides[] = {0, HOLD_LEFT, HOLD_RIGHT};
        for (int32_t side : sides) {
            choices[count++] = side;
            if (hopEnds || nearLiftTop) choices[count++] = side | HOLD_JUMP;
        }
        return count;
    }
    int32_t noClimb = state.x >= 1 && state.x <= RUNNER_MAX_X - 1 && offset >= 2 &&
                      offset <= CELL_SIZE - 2;
    for (int32_t held = 0; held < HOLD_COMBINATIONS; ++held) {
        if (noClimb && (held & (HOLD_UP | HOLD_DOWN)) != 0) continue;
        choices[count++] = held;
    }
    return count;
}

// ---- The search forward: every runner record, with the lift phases it is reached with ----

// A frame in the lift's reach, split at the lift check: the runner just before it, packed as it
// is, and the controls held.
struct LiftFrame {
    uint64_t beforeLift;
    int32_t held;
};

// Where a node waits to be followed. A node that has every phase is followed once more at most.
enum QueuedFor {
    NOT_QUEUED = 0,
    QUEUED_SOME_PHASES = 1,
    QUEUED_EVERY_PHASE = 2,  // it stays so once followed: no phase is left to add
};

// The search's bookkeeping beside the graph.
struct ProofWork {
    ReachGraph& graph;
    std::vector<PhaseSet> pending;       // per node, phases reached but not yet followed
    std::vector<uint8_t> queued;         // a QueuedFor
    std::vector<uint8_t> expanded;
    std::vector<uint32_t> liftFrameBegin;  // per node, its frames in the lift's reach
    std::vector<uint32_t> liftFrameEnd;
    std::vector<LiftFrame> liftFrames;
    std::deque<uint32_t> everyPhase;     // nodes reached at every phase, followed first
    std::deque<uint32_t> somePhases;
};

// The node of a runner reached alive, added when new; NO_NODE when no key can hold it.
static uint32_t reachedNode(ProofWork& work, const Runner& reached) {
    ReachGraph& graph = work.graph;
    Runner state = reached;
    settleRunner(state);
    uint64_t key = packRunner(state);
    if (key == 0) {
        if (!graph.outOfRange) graph.outOfRangeState = state;
        graph.outOfRange = 1;
        return NO_NODE;
    }
    int32_t added = 0;
    uint32_t node = addIndexKey(graph.index, key, uint32_t(graph.states.size()), added);
    if (!added) return node;
    graph.states.push_back(key);
    graph.phases.push_back(noPhases());
    graph.atRest.push_back(0);
    graph.edgeBegin.push_back(0);
    graph.edgeEnd.push_back(0);
    graph.liftFrames.push_back(0);
    work.pending.push_back(noPhases());
    work.queued.push_back(0);
    work.expanded.push_back(0);
    work.liftFrameBegin.push_back(0);
    work.liftFrameEnd.push_back(0);
    return node;
}

// Adds phases to a node; a node at rest has them all, since the runner can wait there for any.
// Nodes with every phase go first, so that most nodes hear of every phase before they hear of a
// few.
static void reachPhases(ProofWork& work, uint32_t node, const PhaseSet& phases) {
    if (node == DEATH_NODE || node == NO_NODE || work.queued[node] == QUEUED_EVERY_PHASE) return;
    ReachGraph& graph = work.graph;
    PhaseSet fresh = without(graph.atRest[node] ? ALL_PHASES : phases, graph.phases[node]);
    if (isEmpty(fresh)) return;
    addAll(graph.phases[node], fresh);
    addAll(work.pending[node], fresh);
    int32_t every = phaseCount(graph.phases[node]) == PHASE_COUNT;
    if (work.queued[node] == NOT_QUEUED || every) {
        work.queued[node] = every ? QUEUED_EVERY_PHASE : QUEUED_SOME_PHASES;
        (every ? work.everyPhase : work.somePhases).push_back(node);
    }
}

// The runner just before the lift check of a frame: updateRunner with the lift switched off
// (column 0, so that rideLift only clears onLift). rideLift is the last step of updateRunner
// that changes the runner, so the frame at any phase is this and then rideLift at that phase
// (expandFirst makes sure of that once for every frame it splits).
static Runner beforeLiftCheck(const Runner& state, int32_t held) {
    int32_t column = lift.column;
    lift.column = 0;
    runner = state;
    holdControls(held);
    updateRunner();
    lift.column = column;
    return runner;
}

// The rest of the frame from the lift check on, at one phase.
static int32_t finishFrame(const Runner& beforeLift, int32_t held, int32_t liftY, Runner& to,
                           int32_t& liftAfter) {
    holdControls(held);
    runner = beforeLift;
    lift.y = liftY;
    rideLift();
    gameState = STATE_PLAYING;
    checkRunnerDeath();
    moveLift();
    to = runner;
    liftAfter = lift.y;
    return gameState != STATE_LIFE_LOST;
}

// The first visit of a node: one frame under each held combination worth trying. A frame that
// ends clear of the lift is one edge for every phase. The others are split at the lift check
// and kept, to be followed at each phase the node is reached with; held combinations that
// leave the same runner there, with the same jump (the top of the lift reads it), end alike
// and are kept once.
static void expandFirst(ProofWork& work, uint32_t node, const Runner& state) {
    ReachGraph& graph = work.graph;
    int32_t choices[HOLD_COMBINATIONS];
    int32_t count = heldChoices(state, graph.liftColumn, choices);
    size_t firstEdge = graph.edgeTarget.size();
    work.liftFrameBegin[node] = uint32_t(work.liftFrames.size());
    for (int32_t i = 0; i < count; ++i) {
        int32_t held = choices[i];
        Runner after;
        int32_t liftAfter = 0;
        int32_t alive = stepRunnerFrame(state, LIFT_START_Y, held, after, liftAfter);
        graph.steps += 1;
        if (!inShaft(graph.liftColumn, after.x)) {
            uint32_t target = alive ? reachedNode(work, after) : DEATH_NODE;
            if (target == NO_NODE) continue;
            // A frame that keeps the runner as it is lets it wait there for any phase.
            if (target == node) graph.atRest[node] = 1;
            size_t edge = firstEdge;
            while (edge < graph.edgeTarget.size() && graph.edgeTarget[edge] != target) ++edge;
            if (edge == graph.edgeTarget.size()) graph.edgeTarget.push_back(target);
            continue;
        }
        Runner beforeLift = beforeLiftCheck(state, held);
        Runner whole;
        int32_t wholeLift = 0;
        int32_t wholeAlive = finishFrame(beforeLift, held, LIFT_START_Y, whole, wholeLift);
        if (wholeAlive != alive || wholeLift != liftAfter || !sameRunner(whole, after)) {
            graph.splitMismatch = 1;
        }
        LiftFrame frame = {packRunner(beforeLift), held};
        if (frame.beforeLift == 0) {
            graph.outOfRange = 1;
            graph.outOfRangeState = beforeLift;
            continue;
        }
        int32_t jump = (held & HOLD_JUMP) != 0;
        int32_t repeat = 0;
        for (size_t j = work.liftFrameBegin[node]; j < work.liftFrames.size() && !repeat; ++j) {
            const LiftFrame& kept = work.liftFrames[j];
            repeat = kept.beforeLift == frame.beforeLift && ((kept.held & HOLD_JUMP) != 0) == jump;
        }
        if (!repeat) work.liftFrames.push_back(frame);
    }
    graph.edgeBegin[node] = uint32_t(firstEdge);
    graph.edgeEnd[node] = uint32_t(graph.edgeTarget.size());
    work.liftFrameEnd[node] = uint32_t(work.liftFrames.size());
    graph.liftFrames[node] = work.liftFrameEnd[node] - work.liftFrameBegin[node];
}

static int32_t sameRecord(const Runner& a, const Runner& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Adds phases to the edge from source to target among the phased edges from firstEdge on.
static void addPhasedEdge(ReachGraph& graph, size_t firstEdge, uint32_t source, uint32_t target,
                          const PhaseSet& phases) {
    size_t edge = firstEdge;
    while (edge < graph.phasedEdges.size() && graph.phasedEdges[edge].target != target) ++edge;
    if (edge == graph.phasedEdges.size()) graph.phasedEdges.push_back({source, target, noPhases()});
    addAll(graph.phasedEdges[edge].phases, phases);
}

// One kept frame in the lift's reach at each of the given phases. At most phases no platform
// catches the runner, which leaves it as with the lift switched off: those phases share one
// edge; each catch is followed on its own.
static void followLiftFrame(ProofWork& work, uint32_t node, const LiftFrame& frame,
                            const PhaseSet& phases) {
    ReachGraph& graph = work.graph;
    size_t firstEdge = graph.phasedEdges.size();
    Runner beforeLift;
    unpackRunner(frame.beforeLift, beforeLift);
    int32_t column = lift.column;
    lift.column = 0;
    runner = beforeLift;
    rideLift();
    Runner uncaught = runner;
    lift.column = column;
    PhaseSet uncaughtPhases = noPhases();
    for (int32_t phase = nextPhase(phases, 0); phase < PHASE_COUNT;
         phase = nextPhase(phases, phase + 1)) {
        runner = beforeLift;
        lift.y = phase;
        rideLift();
        if (sameRecord(runner, uncaught)) {
            addPhase(uncaughtPhases, phase);
            continue;
        }
        Runner after;
        int32_t liftAfter = 0;
        int32_t alive = finishFrame(beforeLift, frame.held, phase, after, liftAfter);
        graph.steps += 1;
        uint32_t target = alive ? reachedNode(work, after) : DEATH_NODE;
        if (target == NO_NODE) continue;
        PhaseSet one = noPhases();
        addPhase(one, phase);
        reachPhases(work, target, phasesAfterFrame(one));
        addPhasedEdge(graph, firstEdge, node, target, one);
    }
    if (isEmpty(uncaughtPhases)) return;
    int32_t phase = nextPhase(uncaughtPhases, 0);
    Runner after;
    int32_t liftAfter = 0;
    int32_t alive = finishFrame(beforeLift, frame.held, phase, after, liftAfter);
    graph.steps += 1;
    uint32_t target = alive ? reachedNode(work, after) : DEATH_NODE;
    if (target == NO_NODE) return;
    reachPhases(work, target, phasesAfterFrame(uncaughtPhases));
    addPhasedEdge(graph, firstEdge, node, target, uncaughtPhases);
}

static void searchForward(ProofWork& work) {
    ReachGraph& graph = work.graph;
    for (;;) {
        std::deque<uint32_t>& queue = work.everyPhase.empty() ? work.somePhases : work.everyPhase;
        if (queue.empty()) break;
        uint32_t node = queue.front();
        queue.pop_front();
        // A node moved up to the first queue is still in the second.
        if (work.queued[node] == NOT_QUEUED || isEmpty(work.pending[node])) continue;
        if (work.queued[node] != QUEUED_EVERY_PHASE) work.queued[node] = NOT_QUEUED;
        PhaseSet phases = work.pending[node];
        work.pending[node] = noPhases();
        Runner state;
        unpackRunner(graph.states[node], state);
        if (!work.expanded[node]) {
            work.expanded[node] = 1;
            expandFirst(work, node, state);
            if (graph.atRest[node]) {
                phases = ALL_PHASES;
                graph.phases[node] = ALL_PHASES;
                work.queued[node] = QUEUED_EVERY_PHASE;
            }
        }
        PhaseSet next = phasesAfterFrame(phases);
        for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
            reachPhases(work, graph.edgeTarget[edge], next);
        }
        for (uint32_t frame = work.liftFrameBegin[node]; frame < work.liftFrameEnd[node]; ++frame) {
            followLiftFrame(work, node, work.liftFrames[frame], phases);
        }
    }
}

// ---- The search back ----

// The edges turned round, by target: for each node the phase-free edges into it, then the
// phased ones. A lost life is the node after the last.
struct ReverseEdges {
    std::vector<uint32_t> freeFirst;
    std::vector<uint32_t> freeSource;
    std::vector<uint32_t> phasedFirst;
    std::vector<uint32_t> phasedEdge;  // index into ReachGraph::phasedEdges
};

static uint32_t endNode(const ReachGraph& graph, uint32_t target) {
    return target == DEATH_NODE ? uint32_t(graph.states.size()) : target;
}

static void reverseEdges(const ReachGraph& graph, ReverseEdges& reverse) {
    size_t ends = graph.states.size() + 1;
    reverse.freeFirst.assign(ends + 1, 0);
    reverse.phasedFirst.assign(ends + 1, 0);
    for (uint32_t target : graph.edgeTarget) reverse.freeFirst[endNode(graph, target) + 1] += 1;
    for (const PhasedEdge& edge : graph.phasedEdges) {
        reverse.phasedFirst[endNode(graph, edge.target) + 1] += 1;
    }
    for (size_t end = 0; end < ends; ++end) {
        reverse.freeFirst[end + 1] += reverse.freeFirst[end];
        reverse.phasedFirst[end + 1] += reverse.phasedFirst[end];
    }
    reverse.freeSource.resize(graph.edgeTarget.size());
    reverse.phasedEdge.resize(graph.phasedEdges.size());
    std::vector<uint32_t> fill(reverse.freeFirst.begin(), reverse.freeFirst.end() - 1);
    for (uint32_t node = 0; node < graph.states.size(); ++node) {
        for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
            reverse.freeSource[fill[endNode(graph, graph.edgeTarget[edge])]++] = node;
        }
    }
    fill.assign(reverse.phasedFirst.begin(), reverse.phasedFirst.end() - 1);
    for (uint32_t edge = 0; edge < graph.phasedEdges.size(); ++edge) {
        reverse.phasedEdge[fill[endNode(graph, graph.phasedEdges[edge].target)]++] = edge;
    }
}

// A runner left hovering between rows above a floor: grounded, neither supported nor falling,
// and no control moves it again. A hop that starts between rows (off a ladder, or with the hop
// flag left over from a hop cut short) ends there.
static int32_t isHovering(const ReachGraph& graph, uint32_t node) {
    Runner state;
    unpackRunner(graph.states[node], state);
    if (state.y % CELL_SIZE == 0 || state.airborne == 1 || state.onLadder == 1 ||
        graph.liftFrames[node] != 0) {
        return 0;
    }
    for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
        if (graph.edgeTarget[edge] != node) return 0;
    }
    return 1;
}

// Where markHomeward may end besides standing at the start.
enum HomewardEnds {
    END_AT_START = 0,
    END_LOSING_A_LIFE = 1,  // the runner is put back at its start
};

// For every node, the phases from which the runner can stand at its start again, or reach one
// of the other ends allowed. A node at rest that gets there from one phase gets there from
// all: it waits for that one.
static void markHomeward(const ReachGraph& graph, const ReverseEdges& reverse, int32_t ends,
                         std::vector<PhaseSet>& home) {
    size_t nodes = graph.states.size();
    home.assign(nodes + 1, noPhases());
    if (nodes == 0) return;
    std::vector<uint8_t> queued(nodes + 1, 0);
    std::vector<uint8_t> full(nodes + 1, 0);
    std::vector<uint32_t> work;
    Runner start;
    unpackRunner(graph.states[0], start);
    for (uint32_t node = 0; node < nodes; ++node) {
        Runner state;
        unpackRunner(graph.states[node], state);
        int32_t atStart = state.x == start.x && state.y == start.y && state.airborne == 0;
        if (atStart) {
            home[node] = ALL_PHASES;
            full[node] = 1;
            queued[node] = 1;
            work.push_back(node);
        }
    }
    if (ends & END_LOSING_A_LIFE) {
        home[nodes] = ALL_PHASES;
        full[nodes] = 1;
        work.push_back(uint32_t(nodes));
    }
    auto grow = [&](uint32_t node, const PhaseSet& phases) {
        if (full[node]) return;
        PhaseSet fresh = without(graph.atRest[node] && !isEmpty(phases) ? ALL_PHASES : phases,
                                 home[node]);
        if (isEmpty(fresh)) return;
        addAll(home[node], fresh);
        full[node] = phaseCount(home[node]) == PHASE_COUNT;
        if (!queued[node]) {
            queued[node] = 1;
            work.push_back(node);
        }
    };
    while (!work.empty()) {
        uint32_t node = work.back();
        work.pop_back();
        queued[node] = 0;
        PhaseSet before = phasesBeforeFrame(home[node]);
        for (uint32_t i = reverse.freeFirst[node]; i < reverse.freeFirst[node + 1]; ++i) {
            uint32_t source = reverse.freeSource[i];
            if (full[source]) continue;
            // The common case, every phase into every phase, without the sets.
            if (full[node]) {
                home[source] = ALL_PHASES;
                full[source] = 1;
                if (!queued[source]) {
                    queued[source] = 1;
                    work.push_back(source);
                }
                continue;
            }
            grow(source, before);
        }
        for (uint32_t i = reverse.phasedFirst[node]; i < reverse.phasedFirst[node + 1]; ++i) {
            const PhasedEdge& edge = graph.phasedEdges[reverse.phasedEdge[i]];
            grow(edge.source, both(edge.phases, before));
        }
    }
    home.resize(nodes);
}

// ---- The proof ----

static std::string describeRunner(const Runner& state) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "runner at (%d, %d) in cell (%d, %d), vx %d, arcCounter %d, facing %d, "
                  "onLadder %d, airborne %d, shortHop %d, onLift %d, nudge %d, ladderJump %d, "
                  "bounceTimer %d",
                  state.x, state.y, state.x / CELL_SIZE, state.y / CELL_SIZE, state.vx,
                  state.arcCounter, state.facing, state.onLadder, state.airborne, state.shortHop,
                  state.onLift, state.nudge, state.ladderJump, state.bounceTimer);
    return text;
}

// The runner as resetLevel puts it at the start of the layout.
static Runner startRunner(const LayoutTables& tables) {
    Runner start = Runner{};
    start.x = tables.runnerStart[0];
    start.y = tables.runnerStart[1];
    start.facing = 1;
    return start;
}

// Whether moveLift takes each phase to the one phasesAfterFrame says.
static int32_t liftMovesAsAssumed() {
    for (int32_t phase = 0; phase < PHASE_COUNT; ++phase) {
        PhaseSet one = noPhases();
        addPhase(one, phase);
        PhaseSet after = phasesAfterFrame(one);
        lift.y = phase;
        moveLift();
        if (lift.y < 0 || lift.y >= PHASE_COUNT || !hasPhase(after, lift.y) ||
            phaseCount(after) != 1) {
            return 0;
        }
    }
    return 1;
}

void buildReachGraph(const LayoutTables& tables, int32_t markSafe, ReachGraph& graph) {
    // The proof borrows the game's globals and gives them back as they were.
    Runner savedRunner = runner;
    Lift savedLift = lift;
    Controls savedControls = controls;
    GameState savedState = gameState;
    Playfield savedPlayfield = playfield;

    graph = ReachGraph{};
    graph.liftColumn = tables.liftColumn;
    loadProofLayout(tables);
    graph.liftMovesAsAssumed = liftMovesAsAssumed();
    ProofWork work = {graph, {}, {}, {}, {}, {}, {}, {}, {}};
    if (graph.liftMovesAsAssumed && reachedNode(work, startRunner(tables)) == 0) {
        // The level starts with the lift at the bottom.
        PhaseSet start = noPhases();
        addPhase(start, LIFT_START_Y);
        reachPhases(work, 0, start);
        searchForward(work);
    }
    ReverseEdges reverse;
    reverseEdges(graph, reverse);
    markHomeward(graph, reverse, END_LOSING_A_LIFE, graph.homeward);
    if (markSafe) markHomeward(graph, reverse, END_AT_START, graph.safe);

    runner = savedRunner;
    lift = savedLift;
    controls = savedControls;
    gameState = savedState;
    playfield = savedPlayfield;
}

// Whether the runner stands: on a cell top, on a ladder or on the lift, not in the air and not
// hovering between rows.
static int32_t stands(const Runner& state) {
    return state.airborne == 0 &&
           (state.y % CELL_SIZE == 0 || state.onLadder == 1 || state.onLift == 1);
}

// How many of a layout's stranded states to show.
static const int32_t STRANDED_SHOWN = 3;

void provePlayable(int32_t layout, const LayoutTables& tables, int32_t withCounts,
                   PlayProof& proof) {
    auto started = std::chrono::steady_clock::now();
    ReachGraph graph;
    buildReachGraph(tables, withCounts, graph);
    proof = PlayProof{};
    Failures& failures = proof.failures;
    proof.edges = int64_t(graph.edgeTarget.size() + graph.phasedEdges.size());
    proof.steps = graph.steps;
    if (!graph.liftMovesAsAssumed) {
        fail(failures, layout, "the lift no longer moves one unit a frame from 225 down to 0");
    } else if (graph.splitMismatch) {
        fail(failures, layout, "updateRunner no longer ends with the lift check");
    } else if (graph.states.empty()) {
        fail(failures, layout, "runner start (%d, %d): outside what the proof can follow",
             tables.runnerStart[0], tables.runnerStart[1]);
    }
    if (graph.outOfRange) {
        fail(failures, layout, "the proof cannot follow the %s",
             describeRunner(graph.outOfRangeState).c_str());
    }
    uint8_t collected[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS] = {};
    int64_t stranded = 0;
    for (uint32_t node = 0; node < graph.states.size(); ++node) {
        const PhaseSet& phases = graph.phases[node];
        if (isEmpty(phases)) continue;
        Runner state;
        unpackRunner(graph.states[node], state);
        proof.states += 1;
        proof.statePhases += phaseCount(phases);
        proof.hovering += isHovering(graph, node);
        if (withCounts) proof.notBackAlive += phaseCount(without(phases, graph.safe[node]));
        int32_t cells[PICKUP_CELLS_MAX][2];
        int32_t count = pickupCells(state.x, state.y, cells);
        for (int32_t i = 0; i < count; ++i) {
            int32_t column = cells[i][0];
            int32_t row = cells[i][1];
            if (column >= 0 && column < PLAYFIELD_COLUMNS && row >= 0 && row < PLAYFIELD_ROWS) {
                collected[row][column] = 1;
            }
        }
        PhaseSet lost = without(phases, graph.homeward[node]);
        if (isEmpty(lost)) continue;
        // In the air or hovering the runner can be beyond help whatever the layout: the
        // movement lets a hop that starts between rows end above a floor, where nothing moves
        // the runner again. Standing somewhere without a way back is the layout's fault.
        if (!stands(state)) {
            proof.strandedInAir += phaseCount(lost);
            continue;
        }
        stranded += 1;
        if (stranded > STRANDED_SHOWN) continue;
        if (tables.liftColumn == 0) {
            fail(failures, layout, "no way back to the start for the %s",
                 describeRunner(state).c_str());
        } else {
            fail(failures, layout, "no way back to the start for the %s, lift at y %d",
                 describeRunner(state).c_str(), nextPhase(lost, 0));
        }
    }
    if (stranded > STRANDED_SHOWN) {
        fail(failures, layout, "%lld places to stand in all have no way back to the start",
             static_cast<long long>(stranded));
    }
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            int32_t code = cellAt(tables, column, row);
            if ((code == TILE_EGG || code == TILE_GRAIN) && !collected[row][column]) {
                fail(failures, layout, "cell (%d, %d): the runner never reaches %s here", column,
                     row, tileName(code));
            }
        }
    }
    proof.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

static void checkPlayable(int32_t layout, const LayoutTables& tables, Failures& failures) {
    PlayProof proof;
    provePlayable(layout, tables, 0, proof);
    failures.insert(failures.end(), proof.failures.begin(), proof.failures.end());
}

typedef void (*RuleCheck)(int32_t layout, const LayoutTables& tables, Failures& failures);

struct LayoutRule {
    RuleCheck check;
    int32_t depth;  // the least CheckDepth that runs it
};

// Every rule a layout must pass; a new rule is one more entry.
static const LayoutRule LAYOUT_RULES[] = {
    {checkCodes, CHECK_TABLES},
    {checkCounts, CHECK_TABLES},
    {checkTopRows, CHECK_TABLES},
    {checkRunnerStart, CHECK_TABLES},
    {checkLayout0Bottom, CHECK_TABLES},
    {checkCellRules, CHECK_TABLES},
    {checkLiftShaft, CHECK_TABLES},
    {checkSwanStarts, CHECK_TABLES},
    {checkPlayable, CHECK_PLAY},
};

LayoutTables builtInLayout(int32_t layout) {
    LayoutTables tables;
    tables.tiles = LEVEL_TILES[layout];
    tables.runnerStart = RUNNER_START[layout];
    tables.swanStart = SWAN_START[layout];
    tables.liftColumn = LIFT_COLUMN[layout];
    return tables;
}

std::vector<std::string> checkLayout(int32_t layout, const LayoutTables& tables, int32_t depth) {
    Failures failures;
    if (layout < 0 || layout >= LAYOUT_COUNT) {
        fail(failures, layout, "no such layout");
        return failures;
    }
    for (const LayoutRule& rule : LAYOUT_RULES) {
        if (rule.depth <= depth) rule.check(layout, tables, failures);
    }
    return failures;
}

std::vector<std::string> checkAllLayouts(int32_t depth) {
    Failures failures;
    for (int32_t layout = 0; layout < LAYOUT_COUNT; ++layout) {
        Failures more = checkLayout(layout, builtInLayout(layout), depth);
        failures.insert(failures.end(), more.begin(), more.end());
    }
    return failures;
}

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

