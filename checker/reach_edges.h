// The reach graph's edges listed by one of their ends: by target for the search back and the
// planner's guide (the frames into each node), by source for the shortcut check (the phased
// frames out of each node).
#pragma once

#include <cstdint>
#include <vector>

#include "checker/reach_search.h"

// Which end lists an edge.
enum EdgeEnd {
    BY_SOURCE = 0,
    BY_TARGET = 1,
};

// Where one end's edges start in each list.
struct EdgeListStart {
    uint32_t free;
    uint32_t phased;
};

// The graph's edges by one end, the nodes first and a lost life (DEATH_NODE) the end after the
// last node; listed by source, a lost life has none. The phase-free edges at end e are
// other[first[e].free] to other[first[e + 1].free - 1], each edge's other end, and its phased
// edges are phased[first[e].phased] to phased[first[e + 1].phased - 1], copied whole so that
// a search reads them one after another.
struct EdgeLists {
    std::vector<EdgeListStart> first;
    std::vector<uint32_t> other;
    std::vector<PhasedEdge> phased;
};

// Where a node, or DEATH_NODE, stands in the lists.
inline uint32_t listedEnd(const ReachGraph& graph, uint32_t node) {
    return node == DEATH_NODE ? uint32_t(graph.states.size()) : node;
}

// Lists every edge of the graph (the phase-free ones as edgeBegin and edgeEnd give them) under
// its source or its target, as `by` says (an EdgeEnd).
void listEdges(const ReachGraph& graph, int32_t by, EdgeLists& lists);
