// The playability proof: which reachable states lead back to the start, whether every egg and
// grain is taken somewhere, and a check of the search's shortcuts against the game's frames.
#include "checker/play_proof.h"

#include <chrono>

#include "actors/lift.h"
#include "shell/controls.h"
#include "shell/save.h"
#include "world/pickups.h"

// ---- The search back ----

// The edges turned round, by target: for each node the sources of the phase-free edges into it,
// and the phased edges into it, copied so that the search back reads them one after another.
// The edges into end e are freeSource[first[e].free] to freeSource[first[e + 1].free - 1] and
// the same of phasedInto with .phased. A lost life is the end after the last node.
struct ReverseStart {
    uint32_t free;
    uint32_t phased;
};
struct ReverseEdges {
    std::vector<ReverseStart> first;
    std::vector<uint32_t> freeSource;
    std::vector<PhasedEdge> phasedInto;
};

static uint32_t endNode(const ReachGraph& graph, uint32_t target) {
    return target == DEATH_NODE ? uint32_t(graph.states.size()) : target;
}

// Counts the edges into each end, sums the counts up to where each end's edges stop, then puts
// every edge in the place before its end's stop and moves the stop there: the stops end up as
// the starts.
static void reverseEdges(const ReachGraph& graph, ReverseEdges& reverse) {
    size_t ends = graph.states.size() + 1;
    std::vector<ReverseStart>& first = reverse.first;
    first.assign(ends + 1, ReverseStart{0, 0});
    for (uint32_t target : graph.edgeTarget) first[endNode(graph, target)].free += 1;
    for (const PhasedEdge& edge : graph.phasedEdges) first[endNode(graph, edge.target)].phased += 1;
    ReverseStart stop = {0, 0};
    for (size_t end = 0; end <= ends; ++end) {
        stop.free += first[end].free;
        stop.phased += first[end].phased;
        first[end] = stop;
    }
    reverse.freeSource.resize(graph.edgeTarget.size());
    reverse.phasedInto.resize(graph.phasedEdges.size());
    for (uint32_t node = 0; node < graph.states.size(); ++node) {
        for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
            reverse.freeSource[--first[endNode(graph, graph.edgeTarget[edge])].free] = node;
        }
    }
    for (const PhasedEdge& edge : graph.phasedEdges) {
        reverse.phasedInto[--first[endNode(graph, edge.target)].phased] = edge;
    }
}

// The nodes where the runner stands at its start, at any phase.
static std::vector<uint32_t> startNodes(const ReachGraph& graph) {
    std::vector<uint32_t> nodes;
    if (graph.states.empty()) return nodes;
    Runner start;
    unpackRunner(graph.states[0], start);
    for (uint32_t node = 0; node < graph.states.size(); ++node) {
        Runner state;
        unpackRunner(graph.states[node], state);
        if (state.x == start.x && state.y == start.y && state.airborne == 0) nodes.push_back(node);
    }
    return nodes;
}

// A runner left hovering between rows: grounded off a multiple of 8 over something that holds
// it up, so that it can neither walk, jump nor fall, and no control moves it again. The movement
// must never leave the runner so; the proof fails the layout where it does.
static int32_t isHovering(const ReachGraph& graph, uint32_t node, const Runner& state) {
    if (state.y % CELL_SIZE == 0 || state.airborne == 1 || state.onLadder == 1 ||
        graph.liftFrames[node] != 0) {
        return 0;
    }
    for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
        if (graph.edgeTarget[edge] != node) return 0;
    }
    return 1;
}

// Where markHomeward may end besides standing at the start.
enum HomewardEnds {
    END_AT_START = 0,
    END_LOSING_A_LIFE = 1,  // the runner is put back at its start
};

// What markHomeward knows of a node besides its phases.
enum HomewardMark {
    HOME_EVERY_PHASE = 1,  // every phase gets home: its set is not kept until the end
    HOME_QUEUED_SOME = 2,  // waiting with some phases
    HOME_AT_REST = 4,      // the node is at rest (graph.atRest)
};

// How far down its queue markHomeward reads ahead.
static const size_t HOME_READ_AHEAD = 16;

// For every node, the phases from which the runner can stand at its start again, or reach one
// of the other ends allowed. A node at rest that gets there from one phase gets there from
// all: it waits for that one. The sets only grow, each by what an edge brings, until none
// brings more, so the order in which the nodes are taken changes nothing to the sets, and
// they may grow from the sets of fewer ends (home holds those on entry, or nothing): those
// already bring all they can. Nodes that get home at every phase, most of them, are only
// marked, and their sets written at the end; they are followed first and once, so that few
// nodes take phases a few at a time before they take them all.
static void markHomeward(const ReachGraph& graph, const ReverseEdges& reverse,
                         const std::vector<uint32_t>& starts, int32_t ends,
                         std::vector<PhaseSet>& home) {
    size_t nodes = graph.states.size();
    if (nodes == 0) {
        home.clear();
        return;
    }
    home.resize(nodes + 1);
    std::vector<uint8_t> marks(nodes + 1, 0);
    for (size_t node = 0; node < nodes; ++node) {
        marks[node] = uint8_t((graph.atRest[node] ? HOME_AT_REST : 0) |
                              (isAllPhases(home[node]) ? HOME_EVERY_PHASE : 0));
    }
    NodeQueue everyPhase = {{}, 0};
    NodeQueue somePhases = {{}, 0};
    auto markEveryPhase = [&](uint32_t node) {
        marks[node] |= HOME_EVERY_PHASE;
        pushNode(everyPhase, node);
    };
    for (uint32_t node : starts) {
        if (!(marks[node] & HOME_EVERY_PHASE)) markEveryPhase(node);
    }
    if (ends & END_LOSING_A_LIFE) markEveryPhase(uint32_t(nodes));
    auto grow = [&](uint32_t node, const PhaseSet& phases) {
        if ((marks[node] & HOME_EVERY_PHASE) || isEmpty(phases)) return;
        if (marks[node] & HOME_AT_REST) {
            markEveryPhase(node);
            return;
        }
        PhaseSet fresh = without(phases, home[node]);
        if (isEmpty(fresh)) return;
        addAll(home[node], fresh);
        if (isAllPhases(home[node])) {
            markEveryPhase(node);
        } else if (!(marks[node] & HOME_QUEUED_SOME)) {
            marks[node] |= HOME_QUEUED_SOME;
            pushNode(somePhases, node);
        }
    };
    for (;;) {
        int32_t every = !queueEmpty(everyPhase);
        if (!every && queueEmpty(somePhases)) break;
        NodeQueue& queue = every ? everyPhase : somePhases;
        // The nodes next in line are read ahead, in three strides: where their edges start,
        // then their edges, then the marks and sets of where those edges start, each once the
        // one before has had time to arrive.
        size_t waiting = queue.nodes.size() - queue.head;
        if (waiting > HOME_READ_AHEAD) {
            uint32_t ahead = queue.nodes[queue.head + HOME_READ_AHEAD];
            __builtin_prefetch(&reverse.first[ahead]);
            if (!every) __builtin_prefetch(&home[ahead]);
        }
        if (waiting > HOME_READ_AHEAD / 2) {
            uint32_t ahead = queue.nodes[queue.head + HOME_READ_AHEAD / 2];
            __builtin_prefetch(reverse.freeSource.data() + reverse.first[ahead].free);
            __builtin_prefetch(reverse.phasedInto.data() + reverse.first[ahead].phased);
        }
        if (waiting > HOME_READ_AHEAD / 4) {
            uint32_t ahead = queue.nodes[queue.head + HOME_READ_AHEAD / 4];
            for (uint32_t i = reverse.first[ahead].free; i < reverse.first[ahead + 1].free; ++i) {
                uint32_t source = reverse.freeSource[i];
                __builtin_prefetch(&marks[source]);
                if (!every) __builtin_prefetch(&home[source]);
            }
            uint32_t phasedEnd = reverse.first[ahead + 1].phased;
            for (uint32_t i = reverse.first[ahead].phased; i < phasedEnd; ++i) {
                uint32_t source = reverse.phasedInto[i].source;
                __builtin_prefetch(&marks[source]);
                __builtin_prefetch(&home[source]);
            }
        }
        uint32_t node = popNode(queue);
        uint32_t freeBegin = reverse.first[node].free;
        uint32_t freeEnd = reverse.first[node + 1].free;
        uint32_t phasedBegin = reverse.first[node].phased;
        uint32_t phasedEnd = reverse.first[node + 1].phased;
        if (every) {
            // Every phase into every phase, without the sets.
            for (uint32_t i = freeBegin; i < freeEnd; ++i) {
                uint32_t source = reverse.freeSource[i];
                if (!(marks[source] & HOME_EVERY_PHASE)) markEveryPhase(source);
            }
            for (uint32_t i = phasedBegin; i < phasedEnd; ++i) {
                grow(reverse.phasedInto[i].source, reverse.phasedInto[i].phases);
            }
            continue;
        }
        marks[node] &= uint8_t(~HOME_QUEUED_SOME);
        // Taken all phases since it was queued: it waits in the other queue.
        if (marks[node] & HOME_EVERY_PHASE) continue;
        PhaseSet before = phasesBeforeFrame(home[node]);
        for (uint32_t i = freeBegin; i < freeEnd; ++i) grow(reverse.freeSource[i], before);
        for (uint32_t i = phasedBegin; i < phasedEnd; ++i) {
            grow(reverse.phasedInto[i].source, both(reverse.phasedInto[i].phases, before));
        }
    }
    home.resize(nodes);
    for (size_t node = 0; node < nodes; ++node) {
        if (marks[node] & HOME_EVERY_PHASE) home[node] = ALL_PHASES;
    }
}

// ---- The proof ----

static std::string describeRunner(const Runner& state) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "runner at (%d, %d) in cell (%d, %d), vx %d, arcCounter %d, facing %d, "
                  "onLadder %d, airborne %d, shortHop %d, onLift %d, nudge %d, ladderJump %d, "
                  "bounceTimer %d",
                  state.x, state.y, state.x / CELL_SIZE, state.y / CELL_SIZE, state.vx,
                  state.arcCounter, state.facing, state.onLadder, state.airborne, state.shortHop,
                  state.onLift, state.nudge, state.ladderJump, state.bounceTimer);
    return text;
}

static void buildGraph(const LayoutTables& tables, int32_t markSafe, int32_t keepParents,
                       ReachGraph& graph) {
    // The proof borrows the game's globals and gives them back as they were.
    GameSave saved;
    saveGame(saved);
    searchReachable(tables, keepParents, graph);
    ReverseEdges reverse;
    reverseEdges(graph, reverse);
    std::vector<uint32_t> starts = startNodes(graph);
    // The ways back alive are among the ways back: those grow from them.
    if (markSafe) {
        markHomeward(graph, reverse, starts, END_AT_START, graph.safe);
        graph.homeward = graph.safe;
    }
    markHomeward(graph, reverse, starts, END_LOSING_A_LIFE, graph.homeward);
    restoreGame(saved);
}

void buildReachGraph(const LayoutTables& tables, int32_t markSafe, ReachGraph& graph) {
    buildGraph(tables, markSafe, 0, graph);
}

void buildReachGraphWithParents(const LayoutTables& tables, int32_t markSafe, ReachGraph& graph) {
    buildGraph(tables, markSafe, 1, graph);
}

// Whether the runner stands: on a cell top, on a ladder or on the lift; not in the air, and not
// hovering between rows.
static int32_t stands(const Runner& state) {
    return state.airborne == 0 &&
           (state.y % CELL_SIZE == 0 || state.onLadder == 1 || state.onLift == 1);
}

// The places whose pickups provePlayable remembers having counted: x from -16 and y from -128,
// all that a key holds.
static const int32_t SEEN_X_FIRST = -16;
static const int32_t SEEN_X_SPAN = 256;
static const int32_t SEEN_Y_FIRST = -128;
static const int32_t SEEN_Y_SPAN = 1024;

// How many of a layout's stranded or hovering states to show.
static const int32_t STRANDED_SHOWN = 3;

// The records from the start to node, following each node's parent back.
static std::vector<Runner> pathTo(const ReachGraph& graph, uint32_t node) {
    std::vector<Runner> path;
    for (uint32_t at = node; at != NO_NODE && path.size() <= graph.states.size(); at = graph.parent[at]) {
        Runner state;
        unpackRunner(graph.states[at], state);
        path.push_back(state);
    }
    return std::vector<Runner>(path.rbegin(), path.rend());
}

static void prove(int32_t layout, const LayoutTables& tables, int32_t withCounts,
                  int32_t withTrace, PlayProof& proof) {
    auto started = std::chrono::steady_clock::now();
    ReachGraph graph;
    buildGraph(tables, withCounts, withTrace, graph);
    proof = PlayProof{};
    proof.strandedLiftY = -1;
    Failures& failures = proof.failures;
    proof.edges = int64_t(graph.edgeTarget.size() + graph.phasedEdges.size());
    proof.steps = graph.steps;
    if (!graph.liftMovesAsAssumed) {
        addFailure(failures, layout,
                   "the lift no longer moves one unit a frame from 225 down to 0");
    } else if (graph.splitMismatch) {
        addFailure(failures, layout, "updateRunner no longer ends with the lift check");
    } else if (graph.states.empty()) {
        addFailure(failures, layout, "runner start (%d, %d): outside what the proof can follow",
                   tables.runnerStart[0], tables.runnerStart[1]);
    }
    if (graph.outOfRange) {
        addFailure(failures, layout, "the proof cannot follow the %s",
                   describeRunner(graph.outOfRangeState).c_str());
    }
    uint8_t collected[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS] = {};
    std::vector<uint8_t> placeSeen(SEEN_X_SPAN * SEEN_Y_SPAN, 0);
    int64_t stranded = 0;
    for (uint32_t node = 0; node < graph.states.size(); ++node) {
        const PhaseSet& phases = graph.phases[node];
        if (isEmpty(phases)) continue;
        Runner state;
        unpackRunner(graph.states[node], state);
        proof.states += 1;
        proof.statePhases += phaseCount(phases);
        if (isHovering(graph, node, state)) {
            if (!proof.hasHoveringRunner) proof.hoveringRunner = state;
            proof.hasHoveringRunner = 1;
            proof.hovering += 1;
            if (proof.hovering <= STRANDED_SHOWN) {
                addFailure(failures, layout,
                           "the movement leaves the %s hovering, and no control "
                           "moves it",
                           describeRunner(state).c_str());
            }
        }
        if (withCounts && !isAllPhases(graph.safe[node])) {
            proof.notBackAlive += phaseCount(without(phases, graph.safe[node]));
        }
        // The cells taken depend on the place alone: each place is asked once.
        int32_t seenX = state.x - SEEN_X_FIRST;
        int32_t seenY = state.y - SEEN_Y_FIRST;
        int32_t inWindow = seenX >= 0 && seenX < SEEN_X_SPAN && seenY >= 0 && seenY < SEEN_Y_SPAN;
        if (!inWindow || !placeSeen[seenX * SEEN_Y_SPAN + seenY]) {
            if (inWindow) placeSeen[seenX * SEEN_Y_SPAN + seenY] = 1;
            int32_t cells[PICKUP_CELLS_MAX][2];
            int32_t count = pickupCells(state.x, state.y, cells);
            for (int32_t i = 0; i < count; ++i) {
                int32_t column = cells[i][0];
                int32_t row = cells[i][1];
                if (column >= 0 && column < PLAYFIELD_COLUMNS && row >= 0 &&
                    row < PLAYFIELD_ROWS) {
                    collected[row][column] = 1;
                }
            }
        }
        PhaseSet lost = without(phases, graph.homeward[node]);
        if (isEmpty(lost)) continue;
        // In the air the controls have little say: where such a runner ends up (a place to
        // stand with no way back, or hovering) is blamed on its own, and here only counted.
        if (!stands(state)) {
            proof.strandedInAir += phaseCount(lost);
            continue;
        }
        stranded += 1;
        if (!proof.hasStranded) {
            proof.hasStranded = 1;
            proof.stranded = state;
            if (tables.liftColumn != 0) proof.strandedLiftY = nextPhase(lost, 0);
            if (withTrace) proof.strandedPath = pathTo(graph, node);
        }
        if (stranded > STRANDED_SHOWN) continue;
        if (tables.liftColumn == 0) {
            addFailure(failures, layout, "no way back to the start for the %s",
                       describeRunner(state).c_str());
        } else {
            addFailure(failures, layout, "no way back to the start for the %s, lift at y %d",
                       describeRunner(state).c_str(), nextPhase(lost, 0));
        }
    }
    if (proof.hovering > STRANDED_SHOWN) {
        addFailure(failures, layout, "%lld runner states in all are left hovering",
                   static_cast<long long>(proof.hovering));
    }
    if (stranded > STRANDED_SHOWN) {
        addFailure(failures, layout, "%lld places to stand in all have no way back to the start",
                   static_cast<long long>(stranded));
    }
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            int32_t code = layoutCell(tables, column, row);
            if ((code == TILE_EGG || code == TILE_GRAIN) && !collected[row][column]) {
                proof.unreached.push_back(ProofCell{column, row});
                addFailure(failures, layout, "cell (%d, %d): the runner never reaches %s here",
                           column, row, tileName(code));
            }
        }
    }
    proof.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void provePlayable(int32_t layout, const LayoutTables& tables, int32_t withCounts,
                   PlayProof& proof) {
    prove(layout, tables, withCounts, 0, proof);
}

void provePlayableWithTrace(int32_t layout, const LayoutTables& tables, PlayProof& proof) {
    prove(layout, tables, 0, 1, proof);
}


// ---- Checking the search's shortcuts ----

// The phased edges of each node: those of node n are edges[first[n]] to edges[first[n + 1] - 1],
// indexes into ReachGraph::phasedEdges.
struct PhasedBySource {
    std::vector<uint32_t> first;
    std::vector<uint32_t> edges;
};

static void sortPhasedEdges(const ReachGraph& graph, PhasedBySource& by) {
    size_t nodes = graph.states.size();
    by.first.assign(nodes + 1, 0);
    for (const PhasedEdge& edge : graph.phasedEdges) by.first[edge.source + 1] += 1;
    for (size_t node = 0; node < nodes; ++node) by.first[node + 1] += by.first[node];
    by.edges.resize(graph.phasedEdges.size());
    std::vector<uint32_t> fill(by.first.begin(), by.first.end() - 1);
    for (uint32_t edge = 0; edge < graph.phasedEdges.size(); ++edge) {
        by.edges[fill[graph.phasedEdges[edge].source]++] = edge;
    }
}

// Whether the graph leads from node to target at this phase, by a phase-free or a phased edge.
static int32_t hasEdge(const ReachGraph& graph, const PhasedBySource& by, uint32_t node,
                       uint32_t target, int32_t phase) {
    for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
        if (graph.edgeTarget[edge] == target) return 1;
    }
    for (uint32_t i = by.first[node]; i < by.first[node + 1]; ++i) {
        const PhasedEdge& edge = graph.phasedEdges[by.edges[i]];
        if (edge.target == target && hasPhase(edge.phases, phase)) return 1;
    }
    return 0;
}

static std::string heldName(int32_t held) {
    // In the order of the HOLD_ bits.
    static const char* const NAMES[] = {"left", "right", "up", "down", "jump"};
    static const int32_t NAME_COUNT = sizeof NAMES / sizeof NAMES[0];
    std::string name;
    for (int32_t bit = 0; bit < NAME_COUNT; ++bit) {
        if ((held & (1 << bit)) == 0) continue;
        if (!name.empty()) name += "+";
        name += NAMES[bit];
    }
    return name.empty() ? "nothing" : name;
}

// How many disagreements checkShortcuts describes.
static const int32_t MISMATCHES_SHOWN = 5;

static void addMismatch(ShortcutCheck& check, const std::string& text) {
    check.mismatches += 1;
    if (check.mismatches <= MISMATCHES_SHOWN) check.failures.push_back(text);
}

// All 32 held combinations from one runner record at one phase of the lift.
static void checkState(const ReachGraph& graph, const PhasedBySource& by, const Runner& real,
                       int32_t phase, ShortcutCheck& check) {
    check.statesChecked += 1;
    Runner settled = real;
    settleRunner(settled);
    uint64_t key = packRunner(settled);
    uint32_t node = key == 0 ? NO_NODE : findRunnerNode(graph.index, key);
    char where[400];
    std::snprintf(where, sizeof where, "the %s, lift at y %d", describeRunner(real).c_str(), phase);
    if (node == NO_NODE || !hasPhase(graph.phases[node], phase)) {
        addMismatch(check, std::string("the search never reached ") + where);
        return;
    }
    for (int32_t held = 0; held < HOLD_COMBINATIONS; ++held) {
        Runner after;
        int32_t liftAfter = 0;
        int32_t alive = stepRunnerFrame(real, phase, held, after, liftAfter);
        check.framesStepped += 1;
        uint32_t target = DEATH_NODE;
        if (alive) {
            settleRunner(after);
            uint64_t afterKey = packRunner(after);
            target = afterKey == 0 ? NO_NODE : findRunnerNode(graph.index, afterKey);
        }
        if (target != NO_NODE && hasEdge(graph, by, node, target, phase) &&
            (target == DEATH_NODE || hasPhase(graph.phases[target], liftAfter))) {
            continue;
        }
        addMismatch(check, "from " + std::string(where) + ", " + heldName(held) +
                               " held leads to " +
                               (alive ? "the " + describeRunner(after) : std::string("a lost life")) +
                               ", which the search has no edge to");
    }
}

// Any phase of a non-empty set, picked by `random`.
static int32_t somePhase(const PhaseSet& phases, uint32_t random) {
    int32_t phase = nextPhase(phases, int32_t(random % PHASE_COUNT));
    return phase < PHASE_COUNT ? phase : nextPhase(phases, 0);
}

static uint32_t nextRandom(uint32_t random) { return random * 1103515245u + 12345u; }

void checkShortcuts(const LayoutTables& tables, const ReachGraph& graph, int32_t nodeStride,
                    int32_t walkFrames, uint32_t seed, ShortcutCheck& check) {
    // The proof borrows the game's globals and gives them back as they were.
    GameSave saved;
    saveGame(saved);
    check = ShortcutCheck{};
    loadProofLayout(tables);
    PhasedBySource by;
    sortPhasedEdges(graph, by);
    uint32_t random = seed;

    for (uint32_t node = 0; nodeStride > 0 && node < graph.states.size(); node += nodeStride) {
        if (isEmpty(graph.phases[node])) continue;
        Runner state;
        unpackRunner(graph.states[node], state);
        random = nextRandom(random);
        checkState(graph, by, state, somePhase(graph.phases[node], random >> 8), check);
    }

    // The walk keeps what the game leaves in every field, and holds each combination for a
    // few frames, so that it gets somewhere; a lost life starts it again from the start.
    Runner real = startRunner(tables);
    int32_t phase = LIFT_START_Y;
    int32_t held = 0;
    for (int32_t frame = 0; frame < walkFrames; ++frame) {
        checkState(graph, by, real, phase, check);
        random = nextRandom(random);
        if ((random >> 16) % 8 == 0) held = int32_t((random >> 20) % HOLD_COMBINATIONS);
        Runner after;
        int32_t liftAfter = 0;
        if (stepRunnerFrame(real, phase, held, after, liftAfter)) {
            real = after;
            phase = liftAfter;
        } else {
            real = startRunner(tables);
            phase = LIFT_START_Y;
        }
    }
    restoreGame(saved);
}
