// The proof's states: runner records packed into keys and settled, sets of lift phases, and the
// index from keys to the graph's nodes.
#include "checker/play_proof.h"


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

int32_t sameRunner(const Runner& a, const Runner& b) {
    for (const PackedField& packed : PACKED_FIELDS) {
        if (a.*packed.field != b.*packed.field) return 0;
    }
    return 1;
}

// ---- Sets of lift phases ----

int32_t hasPhase(const PhaseSet& set, int32_t phase) {
    return (set.words[phase / 64] >> (phase % 64)) & 1;
}

void addPhase(PhaseSet& set, int32_t phase) {
    set.words[phase / 64] |= uint64_t(1) << (phase % 64);
}

PhaseSet noPhases() { return PhaseSet{}; }

// The first phase of the set from `from` on, or PHASE_COUNT when there is none.
int32_t nextPhase(const PhaseSet& set, int32_t from) {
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

const PhaseSet ALL_PHASES = makeAllPhases();

int32_t isEmpty(const PhaseSet& set) {
    uint64_t any = 0;
    for (uint64_t word : set.words) any |= word;
    return any == 0;
}

int32_t phaseCount(const PhaseSet& set) {
    int32_t count = 0;
    for (uint64_t word : set.words) count += __builtin_popcountll(word);
    return count;
}

PhaseSet both(const PhaseSet& a, const PhaseSet& b) {
    PhaseSet set;
    for (int32_t i = 0; i < PHASE_WORDS; ++i) set.words[i] = a.words[i] & b.words[i];
    return set;
}

PhaseSet without(const PhaseSet& a, const PhaseSet& b) {
    PhaseSet set;
    for (int32_t i = 0; i < PHASE_WORDS; ++i) set.words[i] = a.words[i] & ~b.words[i];
    return set;
}

void addAll(PhaseSet& set, const PhaseSet& more) {
    for (int32_t i = 0; i < PHASE_WORDS; ++i) set.words[i] |= more.words[i];
}

// The phases one frame later: moveLift takes every phase one down and 0 round to 225
// (buildReachGraph makes sure of that against moveLift itself).
PhaseSet phasesAfterFrame(const PhaseSet& set) {
    PhaseSet after = noPhases();
    for (int32_t i = 0; i < PHASE_WORDS; ++i) {
        after.words[i] = set.words[i] >> 1;
        if (i + 1 < PHASE_WORDS) after.words[i] |= set.words[i + 1] << 63;
    }
    if (hasPhase(set, 0)) addPhase(after, PHASE_COUNT - 1);
    return after;
}

// The phases whose next frame lands in the set: the other way round.
PhaseSet phasesBeforeFrame(const PhaseSet& set) {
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
