// The proof's states: the runner's record packed into a key, the fields nothing reads again
// settled, and the index from keys to node numbers; the held controls as bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "actors/runner.h"

// Held controls as a bit set: the five controls the runner reads.
enum HeldControl {
    HOLD_LEFT = 1,
    HOLD_RIGHT = 2,
    HOLD_UP = 4,
    HOLD_DOWN = 8,
    HOLD_JUMP = 16,
};
static const int32_t HOLD_COMBINATIONS = 32;

// The runner's record packed into 64 bits, never 0, all but animFrame (which moves nothing);
// 0 when a field lies outside what a key holds.
uint64_t packRunner(const Runner& state);
void unpackRunner(uint64_t key, Runner& state);

// Sets the fields of the record that nothing reads again (as long as the runner is out of the
// air) to one value; the proof's states are settled records.
void settleRunner(Runner& state);

// Packed runners to node numbers: open addressing, kept at most 70 % full. A key and its node
// share a slot, so that a look-up reads one place in memory.
struct IndexSlot {
    uint64_t key;  // 0 marks an empty slot
    uint32_t node;
};
struct StateIndex {
    std::vector<IndexSlot> slots;
    size_t used;
    int32_t shift;  // 64 less the bits of a slot number
};
// The node of a packed runner, or NO_NODE when the index lacks it.
static const uint32_t NO_NODE = 0xffffffffu;
uint32_t findRunnerNode(const StateIndex& index, uint64_t key);
// Starts reading where the index keeps a key, for a look-up soon after.
void prefetchRunnerNode(const StateIndex& index, uint64_t key);
// The node of a key, given the number `next` when new; added tells which.
uint32_t addIndexKey(StateIndex& index, uint64_t key, uint32_t next, int32_t& added);

// Whether two records agree in every packed field.
int32_t sameRunner(const Runner& a, const Runner& b);
