// The playability proof: every state the runner can reach in a layout, by the game's own
// movement, and from which of them the start can be reached again.
//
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
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actors/runner.h"
#include "checker/layout.h"
#include "checker/phase_set.h"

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
    int64_t hovering;           // records left stuck between rows, each one a failure
    int64_t strandedInAir;      // runner and phase in the air with no way back
    int64_t notBackAlive;       // runner and phase that cannot reach the start alive
    double seconds;
    std::vector<std::string> failures;
};

// The playability rule on its own, with its counts and time; notBackAlive is counted only
// withCounts.
void provePlayable(int32_t layout, const LayoutTables& tables, int32_t withCounts,
                   PlayProof& proof);

// ---- Checking the search's shortcuts ----

// What checkShortcuts found: how many states it tried all 32 held combinations from, and one
// line for each frame (a few at most) that leads where the search has no edge.
struct ShortcutCheck {
    int64_t statesChecked;
    int64_t framesStepped;
    int64_t mismatches;                 // frames and states the graph lacks
    std::vector<std::string> failures;  // the first few of them, described
};

// Steps every one of the 32 held combinations with the game's own frame from sampled states,
// at a phase each is reached with, and confirms that each leads where an edge of the graph
// leads at that phase. The states are every nodeStride-th node of the graph (settled records)
// and every record met on walkFrames frames of a random walk from the start, as the game leaves
// them (unsettled). A change to the runner that breaks the search's shortcuts (the held
// combinations it leaves out, the fields settleRunner merges, the frames it takes for every
// phase) shows here. Leaves the game's globals as it found them.
void checkShortcuts(const LayoutTables& tables, const ReachGraph& graph, int32_t nodeStride,
                    int32_t walkFrames, uint32_t seed, ShortcutCheck& check);

// ---- Shared between the proof's files ----

// Nodes first in, first out; a queue that runs empty starts again at the front of its memory.
struct NodeQueue {
    std::vector<uint32_t> nodes;
    size_t head;
};

inline void pushNode(NodeQueue& queue, uint32_t node) { queue.nodes.push_back(node); }

inline int32_t queueEmpty(const NodeQueue& queue) { return queue.head == queue.nodes.size(); }

inline uint32_t popNode(NodeQueue& queue) {
    uint32_t node = queue.nodes[queue.head++];
    if (queue.head == queue.nodes.size()) {
        queue.nodes.clear();
        queue.head = 0;
    }
    return node;
}

// Whether two records agree in every packed field.
int32_t sameRunner(const Runner& a, const Runner& b);

// The runner as resetLevel puts it at the start of the layout.
Runner startRunner(const LayoutTables& tables);

// The search forward from the layout's start: fills the graph's states, phases and edges.
// Loads the layout first; changes the game's globals.
void searchReachable(const LayoutTables& tables, ReachGraph& graph);
