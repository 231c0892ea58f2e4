// The proof's states: runner records packed into keys and settled, sets of lift phases, and the
// index from keys to the graph's nodes.
#include "checker/proof_states.h"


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

// A field below its bias turns into a large unsigned number, so one shift finds every field
// outside its bits, and one test at the end all of them.
uint64_t packRunner(const Runner& state) {
    uint64_t key = 0;
    uint32_t outside = 0;
    int32_t shift = 0;
    for (const PackedField& packed : PACKED_FIELDS) {
        uint32_t value = uint32_t(state.*packed.field + packed.bias);
        outside |= value >> packed.bits;
        key |= uint64_t(value) << shift;
        shift += packed.bits;
    }
    return outside != 0 ? 0 : key | KEY_MARK;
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

int32_t sameRunner(const Runner& a, const Runner& b) {
    for (const PackedField& packed : PACKED_FIELDS) {
        if (a.*packed.field != b.*packed.field) return 0;
    }
    return 1;
}

// ---- The index of runners ----

static uint64_t slotOf(const StateIndex& index, uint64_t key) {
    return (key * 0x9e3779b97f4a7c15ull) >> index.shift;
}

uint32_t findRunnerNode(const StateIndex& index, uint64_t key) {
    if (index.slots.empty()) return NO_NODE;
    uint64_t mask = index.slots.size() - 1;
    for (uint64_t slot = slotOf(index, key);; slot = (slot + 1) & mask) {
        const IndexSlot& here = index.slots[slot];
        if (here.key == key) return here.node;
        if (here.key == 0) return NO_NODE;
    }
}

void prefetchRunnerNode(const StateIndex& index, uint64_t key) {
    if (!index.slots.empty()) __builtin_prefetch(&index.slots[slotOf(index, key)]);
}

static const size_t FIRST_INDEX_SIZE = size_t(1) << 16;
// The index doubles once it would be fuller than this many tenths.
static const size_t INDEX_FULLEST_TENTHS = 7;

static void growIndex(StateIndex& index) {
    std::vector<IndexSlot> old;
    old.swap(index.slots);
    size_t size = old.empty() ? FIRST_INDEX_SIZE : old.size() * 2;
    index.shift = 64;
    for (size_t s = size; s > 1; s /= 2) index.shift -= 1;
    index.slots.assign(size, IndexSlot{0, NO_NODE});
    uint64_t mask = size - 1;
    for (const IndexSlot& moved : old) {
        if (moved.key == 0) continue;
        uint64_t slot = slotOf(index, moved.key);
        while (index.slots[slot].key != 0) slot = (slot + 1) & mask;
        index.slots[slot] = moved;
    }
}

uint32_t addIndexKey(StateIndex& index, uint64_t key, uint32_t next, int32_t& added) {
    if (10 * (index.used + 1) > INDEX_FULLEST_TENTHS * index.slots.size()) growIndex(index);
    uint64_t mask = index.slots.size() - 1;
    uint64_t slot = slotOf(index, key);
    for (; index.slots[slot].key != 0; slot = (slot + 1) & mask) {
        if (index.slots[slot].key == key) {
            added = 0;
            return index.slots[slot].node;
        }
    }
    index.slots[slot] = IndexSlot{key, next};
    index.used += 1;
    added = 1;
    return next;
}
