// The search forward: every state the runner can reach in one layout by the game's own
// movement, the graph of frames between them, and one playing frame of the runner alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "actors/runner.h"
#include "checker/layout.h"
#include "checker/phase_set.h"
#include "checker/proof_states.h"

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
    std::vector<uint32_t> parent;    // per node, the node whose frame first reached it (NO_NODE
                                     // for the start); kept only when the search is asked to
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

// The runner as resetLevel puts it at the start of the layout.
Runner startRunner(const LayoutTables& tables);

// Sets how many records the search sets room aside for before it starts (about a million by
// default, room that is never touched until it is used). A web page, where room set aside is
// memory taken at once, asks for less and lets the arrays grow.
void setSearchRoom(int32_t records);

// The search forward from the layout's start: fills the graph's states, phases and edges, and
// with keepParents each node's parent, so that a way from the start to any node can be told.
// Loads the layout first; changes the game's globals.
void searchReachable(const LayoutTables& tables, int32_t keepParents, ReachGraph& graph);
