// Sets of the lift's phases, the y of its first platform at the start of a frame: 0 to 225. The
// proof keeps one or more per runner record and works on them in its innermost loops, so they
// are small fixed bit sets and every operation on them is written out here to be inlined.
#pragma once

#include <cstdint>

static const int32_t PHASE_COUNT = 226;
static const int32_t PHASE_WORDS = 4;
// The phases of the last word: 226 = 3 * 64 + 34.
static const int32_t PHASES_IN_LAST_WORD = PHASE_COUNT - (PHASE_WORDS - 1) * 64;

struct PhaseSet {
    uint64_t words[PHASE_WORDS];  // bit p % 64 of word p / 64 for phase p
};

static constexpr PhaseSet ALL_PHASES = {
    {~uint64_t(0), ~uint64_t(0), ~uint64_t(0), (uint64_t(1) << PHASES_IN_LAST_WORD) - 1}};

inline int32_t hasPhase(const PhaseSet& set, int32_t phase) {
    return (set.words[phase / 64] >> (phase % 64)) & 1;
}

inline void addPhase(PhaseSet& set, int32_t phase) {
    set.words[phase / 64] |= uint64_t(1) << (phase % 64);
}

inline PhaseSet noPhases() { return PhaseSet{}; }

inline PhaseSet onePhase(int32_t phase) {
    PhaseSet set = PhaseSet{};
    addPhase(set, phase);
    return set;
}

// The first phase of the set from `from` on, or PHASE_COUNT when there is none.
inline int32_t nextPhase(const PhaseSet& set, int32_t from) {
    for (int32_t word = from / 64; word < PHASE_WORDS; ++word) {
        uint64_t bits = set.words[word];
        if (word == from / 64) bits &= ~uint64_t(0) << (from % 64);
        if (bits != 0) return word * 64 + __builtin_ctzll(bits);
    }
    return PHASE_COUNT;
}

inline int32_t isEmpty(const PhaseSet& set) {
    return (set.words[0] | set.words[1] | set.words[2] | set.words[3]) == 0;
}

inline int32_t isAllPhases(const PhaseSet& set) {
    return ((set.words[0] ^ ALL_PHASES.words[0]) | (set.words[1] ^ ALL_PHASES.words[1]) |
            (set.words[2] ^ ALL_PHASES.words[2]) | (set.words[3] ^ ALL_PHASES.words[3])) == 0;
}

inline int32_t sameSet(const PhaseSet& a, const PhaseSet& b) {
    return ((a.words[0] ^ b.words[0]) | (a.words[1] ^ b.words[1]) | (a.words[2] ^ b.words[2]) |
            (a.words[3] ^ b.words[3])) == 0;
}

// Bits set in one word, by halves, nibbles and bytes: the same on every machine the proof runs
// on, with or without a counting instruction.
inline int32_t bitsSet(uint64_t word) {
    word = word - ((word >> 1) & 0x5555555555555555ull);
    word = (word & 0x3333333333333333ull) + ((word >> 2) & 0x3333333333333333ull);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return int32_t((word * 0x0101010101010101ull) >> 56);
}

inline int32_t phaseCount(const PhaseSet& set) {
    if (isAllPhases(set)) return PHASE_COUNT;
    return bitsSet(set.words[0]) + bitsSet(set.words[1]) + bitsSet(set.words[2]) +
           bitsSet(set.words[3]);
}

inline PhaseSet both(const PhaseSet& a, const PhaseSet& b) {
    return PhaseSet{{a.words[0] & b.words[0], a.words[1] & b.words[1], a.words[2] & b.words[2],
                     a.words[3] & b.words[3]}};
}

inline PhaseSet without(const PhaseSet& a, const PhaseSet& b) {
    return PhaseSet{{a.words[0] & ~b.words[0], a.words[1] & ~b.words[1],
                     a.words[2] & ~b.words[2], a.words[3] & ~b.words[3]}};
}

inline void addAll(PhaseSet& set, const PhaseSet& more) {
    for (int32_t i = 0; i < PHASE_WORDS; ++i) set.words[i] |= more.words[i];
}

// The phases one frame later: moveLift takes every phase one down and 0 round to 225
// (buildReachGraph makes sure of that against moveLift itself).
inline PhaseSet phasesAfterFrame(const PhaseSet& set) {
    PhaseSet after;
    after.words[0] = (set.words[0] >> 1) | (set.words[1] << 63);
    after.words[1] = (set.words[1] >> 1) | (set.words[2] << 63);
    after.words[2] = (set.words[2] >> 1) | (set.words[3] << 63);
    after.words[3] = (set.words[3] >> 1) | ((set.words[0] & 1) << (PHASES_IN_LAST_WORD - 1));
    return after;
}

// The phases whose next frame lands in the set: the other way round. Phase 226 and above do not
// exist; 225 comes from 0.
inline PhaseSet phasesBeforeFrame(const PhaseSet& set) {
    PhaseSet before;
    before.words[0] = (set.words[0] << 1) | ((set.words[3] >> (PHASES_IN_LAST_WORD - 1)) & 1);
    before.words[1] = (set.words[1] << 1) | (set.words[0] >> 63);
    before.words[2] = (set.words[2] << 1) | (set.words[1] >> 63);
    before.words[3] = ((set.words[3] << 1) | (set.words[2] >> 63)) & ALL_PHASES.words[3];
    return before;
}
