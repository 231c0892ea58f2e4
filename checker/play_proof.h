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

#include "checker/reach_search.h"

// Searches every state reachable from the layout's start, then which of them lead back (and,
// with markSafe, which lead back alive). Leaves the game's globals as it found them.
void buildReachGraph(const LayoutTables& tables, int32_t markSafe, ReachGraph& graph);
// The same, with each node's parent kept (ReachGraph::parent).
void buildReachGraphWithParents(const LayoutTables& tables, int32_t markSafe, ReachGraph& graph);

// An egg or grain cell that no reachable state takes.
struct ProofCell {
    int32_t column;
    int32_t row;
};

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
    // The same findings as the failures, for a page to mark: the cells never reached, the first
    // place to stand with no way back (at a lift's y, -1 without a lift) and the first runner
    // left hovering.
    std::vector<ProofCell> unreached;
    int32_t hasStranded;
    Runner stranded;
    int32_t strandedLiftY;
    int32_t hasHoveringRunner;
    Runner hoveringRunner;
    // With a trace only: the runner's records from the start to the stranded one, a frame apart.
    std::vector<Runner> strandedPath;
};

// The playability rule on its own, with its counts and time; notBackAlive is counted only
// withCounts.
void provePlayable(int32_t layout, const LayoutTables& tables, int32_t withCounts,
                   PlayProof& proof);

// provePlayable with the way from the start to the stranded runner traced: the search keeps a
// parent for every node, which the proof alone never pays for.
void provePlayableWithTrace(int32_t layout, const LayoutTables& tables, PlayProof& proof);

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
