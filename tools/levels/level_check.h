// The level checker: each layout against its counts and the properties that play relies on
// (an open lift shaft, footing under the runner's and the swans' starts, the fixed bottom of
// layout 0), and the proof, by the runner's own movement, that every egg and grain can be
// reached and that no reachable place is a trap. Shared by the eggrun-levels tool, the
// eggrun-planner tool and the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "actors/runner.h"
#include "world/levels.h"

// The tables one layout is checked with, laid out as the game holds them.
struct LayoutTables {
    const int32_t (*tiles)[PLAYFIELD_COLUMNS];  // PLAYFIELD_ROWS rows, row 0 first
    const int32_t* runnerStart;                 // x, y in playfield units
    const int32_t (*swanStart)[2];              // SWAN_SLOTS entries of (column, row)
    int32_t liftColumn;                         // counting from 1; 0 for no lift
};

// The built-in tables of one layout (0 to LAYOUT_COUNT - 1).
LayoutTables builtInLayout(int32_t layout);

// How far a check goes: the tables alone, or also the proof that every layout can be played.
enum CheckDepth {
    CHECK_TABLES = 0,
    CHECK_PLAY = 1,
};

// Every rule that the given tables break for that layout, one line each, in the form
// "layout 3: cell (11, 7): lift shaft not empty". Empty when the layout holds.
std::vector<std::string> checkLayout(int32_t layout, const LayoutTables& tables,
                                     int32_t depth = CHECK_PLAY);

// checkLayout over the eight built-in layouts, in order.
std::vector<std::string> checkAllLayouts(int32_t depth = CHECK_PLAY);

// Writes the eight built-in layouts for other tools: a line "layout N", then 27 lines of
// 20 digits, row 0 first, column 0 first.
void printLayouts(FILE* out);

// ---- The playability proof ----

// Held controls as a bit set: the five controls the runner reads.
enum HeldControl {
    HOLD_LEFT = 1,
    HOLD_RIGHT = 2,
    HOLD_UP = 4,
    HOLD_DOWN = 8,
    HOLD_JUMP = 16,
};
static const int32_t HOLD_COMBINATIONS = 32;

// The lift's phases, the y of its first platform at the start of a frame: 0 to 225.
static const int32_t PHASE_COUNT = 226;
static const int32_t PHASE_WORDS = 4;
struct PhaseSet {
    uint64_t words[PHASE_WORDS];  // bit p % 64 of word p / 64 for phase p
};
int32_t hasPhase(const PhaseSet& set, int32_t phase);

// The runner's record packed into 64 bits, never 0, all but animFrame (which moves nothing);
// 0 when a field lies outside what a key holds.
uint64_t packRunner(const Runner& state);
void unpackRunner(uint64_t key, Runner& state);

// Sets the fields of the record that nothing reads again (as long as the runner is out of the
// air) to one value; the proof's states are settled records.
void settleRunner(Runner& state);

// Packed runners to node numbers: open addressing, kept at most half full.
struct StateIndex {
    std::vector<uint64_t> keys;  // 0 marks an empty slot
    std::vector<uint32_t> nodes;
    size_t used;
    int32_t shift;  // 64 less the bits of a slot number
};
// The node of a packed runner, or NO_NODE when the index lacks it.
static const uint32_t NO_NODE = 0xffffffffu;
uint32_t findRunnerNode(const StateIndex& index, uint64_t key);
// The node of a key, given the number `next` when new; added tells which.
uint32_t addIndexKey(StateIndex& index, uint64_t key, uint32_t next, int32_t& added);

// The target of an edge whose frame costs the runner its life.
static const uint32_t DEATH_NODE = 0xfffffffeu;

// A frame that leads, from some phases only, from one node to another (or to DEATH_NODE).
struct PhasedEdge {
    uint32_t source;
    uint32_t target;
    PhaseSet phases;  // the phases of the source that it holds for
};

// Every state the runner can reach in one layout: each node a runner record with the set of
// lift phases it is reached with. Node 0 is the start. A frame that keeps the runner out of
// the lift's reach leads the same way whatever the phase, and moves the lift one unit on: those
// edges of node n are edgeBegin[n] to edgeEnd[n] - 1 of edgeTarget. Frames in the lift's reach
// depend on the phase: the phased edges.
struct ReachGraph {
    int32_t liftColumn;
    std::vector<uint64_t> states;
    StateIndex index;
    std::vector<PhaseSet> phases;
    std::vector<uint8_t> atRest;       // some held controls keep it as it is, clear of the lift
    std::vector<uint8_t> liftFrames;   // frames out of it that the lift can reach
    std::vector<uint32_t> edgeBegin;
    std::vector<uint32_t> edgeEnd;
    std::vector<uint32_t> edgeTarget;  // a node, or DEATH_NODE
    std::vector<PhasedEdge> phasedEdges;
    std::vector<PhaseSet> homeward;  // per node, the phases that reach the start again, or lose
                                     // a life (which puts the runner back there)
    std::vector<PhaseSet> safe;      // per node, the phases that reach the start again alive
    int64_t steps;                   // frames stepped through the game's movement
    int32_t outOfRange;              // a runner outside what a key holds turned up
    Runner outOfRangeState;
    int32_t liftMovesAsAssumed;      // moveLift steps the phase down by one, 0 to 225
    int32_t splitMismatch;           // a frame split at the lift check differed from the whole
};

// Loads the layout's tiles into the playfield and its lift column into the lift.
void loadProofLayout(const LayoutTables& tables);

// One playing frame of the runner alone with the given HOLD_ bits held and the lift's first
// platform at liftY: updateRunner, the death tests of checkRunnerDeath, then moveLift, all the
// game's own. Returns 0 when the frame costs the life. Needs loadProofLayout first; writes
// the runner, the lift, the controls and the game state.
int32_t stepRunnerFrame(const Runner& from, int32_t liftY, int32_t held, Runner& to,
                        int32_t& liftAfter);

// Searches every state reachable from the layout's start, then which of them lead back (and,
// with markSafe, which lead back alive). Leaves the game's globals as it found them.
void buildReachGraph(const LayoutTables& tables, int32_t markSafe, ReachGraph& graph);

// What the proof of one layout found.
struct PlayProof {
    int64_t states;             // runner records reached
    int64_t statePhases;        // runner records with each lift phase they are reached with
    int64_t edges;              // phase-free and phased edges
    int64_t steps;              // frames stepped through the game's movement
    int64_t hovering;           // records left hovering above a floor, unable to move
    int64_t strandedInAir;      // runner and phase in the air or hovering with no way back
    int64_t notBackAlive;       // runner and phase that cannot reach the start alive
    double seconds;
    std::vector<std::string> failures;
};

// The playability rule on its own, with its counts and time; notBackAlive is counted only
// withCounts.
void provePlayable(int32_t layout, const LayoutTables& tables, int32_t withCounts,
                   PlayProof& proof);
