// The reach graph's edges listed by source or by target.
#include "checker/reach_edges.h"

// Counts the edges at each end, sums the counts up to where each end's edges stop, then puts
// every edge in the place before its end's stop and moves the stop there: the stops end up as
// the starts.
void listEdges(const ReachGraph& graph, int32_t by, EdgeLists& lists) {
    size_t ends = graph.states.size() + 1;
    std::vector<EdgeListStart>& first = lists.first;
    first.assign(ends + 1, EdgeListStart{0, 0});
    for (uint32_t node = 0; node < graph.states.size(); ++node) {
        for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
            first[by == BY_TARGET ? listedEnd(graph, graph.edgeTarget[edge]) : node].free += 1;
        }
    }
    for (const PhasedEdge& edge : graph.phasedEdges) {
        first[listedEnd(graph, by == BY_TARGET ? edge.target : edge.source)].phased += 1;
    }
    EdgeListStart stop = {0, 0};
    for (size_t end = 0; end <= ends; ++end) {
        stop.free += first[end].free;
        stop.phased += first[end].phased;
        first[end] = stop;
    }
    lists.other.resize(stop.free);
    lists.phased.resize(stop.phased);
    for (uint32_t node = 0; node < graph.states.size(); ++node) {
        for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
            uint32_t target = graph.edgeTarget[edge];
            if (by == BY_TARGET) {
                lists.other[--first[listedEnd(graph, target)].free] = node;
            } else {
                lists.other[--first[node].free] = target;
            }
        }
    }
    for (const PhasedEdge& edge : graph.phasedEdges) {
        lists.phased[--first[listedEnd(graph, by == BY_TARGET ? edge.target : edge.source)].phased] = edge;
    }
}
