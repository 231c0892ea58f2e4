// The playability proof: which reachable states lead back to the start, whether every egg and
// grain is taken somewhere, and a check of the search's shortcuts against the game's frames.
#include "checker/play_proof.h"

#include <chrono>

#include "actors/lift.h"
#include "checker/reach_edges.h"
#include "shell/controls.h"
#include "shell/save.h"
#include "world/pickups.h"

// ---- The search back ----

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

// What markHomeward keeps as it goes: a HomewardMark per node and one for a lost life, the
// nodes that get home at every phase still to pass that on, and those waiting with some.
struct HomewardSearch {
    std::vector<uint8_t> marks;
    NodeQueue everyPhase;
    NodeQueue somePhases;
};

// Marks the nodes at rest, and those whose sets already hold every phase.
static void setFirstMarks(const ReachGraph& graph, const std::vector<PhaseSet>& home,
                          HomewardSearch& search) {
    size_t nodes = graph.states.size();
    search.marks.assign(nodes + 1, 0);
    for (size_t node = 0; node < nodes; ++node) {
        search.marks[node] = uint8_t((graph.atRest[node] ? HOME_AT_REST : 0) |
                                     (isAllPhases(home[node]) ? HOME_EVERY_PHASE : 0));
    }
}

// A node that gets home at every phase: marked, and queued to pass that on.
static void markEveryPhase(HomewardSearch& search, uint32_t node) {
    search.marks[node] |= HOME_EVERY_PHASE;
    pushNode(search.everyPhase, node);
}

// The ends get home at every phase: the places at the start and, when it counts, a lost life.
static void markEnds(const std::vector<uint32_t>& starts, int32_t ends, uint32_t lostLife,
                            HomewardSearch& search) {
    for (uint32_t node : starts) {
        if (!(search.marks[node] & HOME_EVERY_PHASE)) markEveryPhase(search, node);
    }
    if (ends & END_LOSING_A_LIFE) markEveryPhase(search, lostLife);
}

// Adds the phases an edge brings to its source's set. A node at rest that gets home from one
// phase gets home from all: it waits there for that one. A set that grows is queued, or marked
// once it holds every phase. Inline: the search calls it for every edge it follows, and its
// first test ends most calls.
static inline void growHome(uint32_t node, const PhaseSet& phases, std::vector<PhaseSet>& home,
                            HomewardSearch& search) {
    uint8_t& mark = search.marks[node];
    if ((mark & HOME_EVERY_PHASE) || isEmpty(phases)) return;
    if (mark & HOME_AT_REST) {
        markEveryPhase(search, node);
        return;
    }
    PhaseSet fresh = without(phases, home[node]);
    if (isEmpty(fresh)) return;
    addAll(home[node], fresh);
    if (isAllPhases(home[node])) {
        markEveryPhase(search, node);
    } else if (!(mark & HOME_QUEUED_SOME)) {
        mark |= HOME_QUEUED_SOME;
        pushNode(search.somePhases, node);
    }
}

// Starts reading what the nodes next in the queue will want, in three strides: where their
// edges start, then their edges, then the marks and sets of where those edges start, each
// once the one before has had time to arrive. With every phase the sets are not read.
static void readAhead(const EdgeLists& into, const std::vector<PhaseSet>& home,
                      const HomewardSearch& search, const NodeQueue& queue, int32_t every) {
    size_t waiting = queue.nodes.size() - queue.head;
    if (waiting > HOME_READ_AHEAD) {
        uint32_t ahead = queue.nodes[queue.head + HOME_READ_AHEAD];
        __builtin_prefetch(&into.first[ahead]);
        if (!every) __builtin_prefetch(&home[ahead]);
    }
    if (waiting > HOME_READ_AHEAD / 2) {
        uint32_t ahead = queue.nodes[queue.head + HOME_READ_AHEAD / 2];
        __builtin_prefetch(into.other.data() + into.first[ahead].free);
        __builtin_prefetch(into.phased.data() + into.first[ahead].phased);
    }
    if (waiting > HOME_READ_AHEAD / 4) {
        uint32_t ahead = queue.nodes[queue.head + HOME_READ_AHEAD / 4];
        for (uint32_t i = into.first[ahead].free; i < into.first[ahead + 1].free; ++i) {
            uint32_t source = into.other[i];
            __builtin_prefetch(&search.marks[source]);
            if (!every) __builtin_prefetch(&home[source]);
        }
        uint32_t phasedEnd = into.first[ahead + 1].phased;
        for (uint32_t i = into.first[ahead].phased; i < phasedEnd; ++i) {
            uint32_t source = into.phased[i].source;
            __builtin_prefetch(&search.marks[source]);
            __builtin_prefetch(&home[source]);
        }
    }
}

// From a node that gets home at every phase: every phase-free edge into it brings every phase,
// without the sets; a phased edge brings the phases it holds for.
static void passOnEveryPhase(uint32_t node, const EdgeLists& into, std::vector<PhaseSet>& home,
                             HomewardSearch& search) {
    const EdgeListStart edges = into.first[node];
    const EdgeListStart stop = into.first[node + 1];
    for (uint32_t i = edges.free; i < stop.free; ++i) {
        uint32_t source = into.other[i];
        if (!(search.marks[source] & HOME_EVERY_PHASE)) markEveryPhase(search, source);
    }
    for (uint32_t i = edges.phased; i < stop.phased; ++i) {
        growHome(into.phased[i].source, into.phased[i].phases, home, search);
    }
}

// From a node that gets home at some phases: each edge into it brings the phases a frame
// before those, as far as it holds for them.
static void passOnSomePhases(uint32_t node, const EdgeLists& into, std::vector<PhaseSet>& home,
                             HomewardSearch& search) {
    search.marks[node] &= uint8_t(~HOME_QUEUED_SOME);
    // Taken all phases since it was queued: it waits in the other queue.
    if (search.marks[node] & HOME_EVERY_PHASE) return;
    PhaseSet before = phasesBeforeFrame(home[node]);
    const EdgeListStart edges = into.first[node];
    const EdgeListStart stop = into.first[node + 1];
    for (uint32_t i = edges.free; i < stop.free; ++i) {
        growHome(into.other[i], before, home, search);
    }
    for (uint32_t i = edges.phased; i < stop.phased; ++i) {
        growHome(into.phased[i].source, both(into.phased[i].phases, before), home, search);
    }
}

// For every node, the phases from which the runner can stand at its start again, or reach one
// of the other ends allowed, following the edges into each node (into, listed by target). The
// sets only grow, each by what an edge brings, until none brings more, so the order in which
// the nodes are taken changes nothing to the sets, and they may grow from the sets of fewer
// ends (home holds those on entry, or nothing): those already bring all they can. Nodes that
// get home at every phase, most of them, are only marked, and their sets written at the end;
// they are followed first and once, so that few nodes take phases a few at a time before they
// take them all.
static void markHomeward(const ReachGraph& graph, const EdgeLists& into,
                         const std::vector<uint32_t>& starts, int32_t ends,
                         std::vector<PhaseSet>& home) {
    size_t nodes = graph.states.size();
    if (nodes == 0) {
        home.clear();
        return;
    }
    home.resize(nodes + 1);
    HomewardSearch search = {{}, {{}, 0}, {{}, 0}};
    setFirstMarks(graph, home, search);
    markEnds(starts, ends, uint32_t(nodes), search);
    for (;;) {
        int32_t every = !queueEmpty(search.everyPhase);
        if (!every && queueEmpty(search.somePhases)) break;
        NodeQueue& queue = every ? search.everyPhase : search.somePhases;
        readAhead(into, home, search, queue, every);
        uint32_t node = popNode(queue);
        if (every) {
            passOnEveryPhase(node, into, home, search);
        } else {
            passOnSomePhases(node, into, home, search);
        }
    }
    home.resize(nodes);
    for (size_t node = 0; node < nodes; ++node) {
        if (search.marks[node] & HOME_EVERY_PHASE) home[node] = ALL_PHASES;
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
    EdgeLists into;
    listEdges(graph, BY_TARGET, into);
    std::vector<uint32_t> starts = startNodes(graph);
    // The ways back alive are among the ways back: those grow from them.
    if (markSafe) {
        markHomeward(graph, into, starts, END_AT_START, graph.safe);
        graph.homeward = graph.safe;
    }
    markHomeward(graph, into, starts, END_LOSING_A_LIFE, graph.homeward);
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

// What the walk over the reached states gathers besides the proof's counts: the pickup cells
// taken, the places whose cells were asked already, and the places to stand with no way back.
struct ProofWalk {
    uint8_t taken[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS];
    std::vector<uint8_t> placeSeen;  // SEEN_X_SPAN by SEEN_Y_SPAN, x first
    int64_t stranded;
};

// What the search itself could not follow: the lift or the runner's last step no longer as it
// assumes, a start outside what a key holds, a runner that left it.
static void reportSearchLimits(int32_t layout, const LayoutTables& tables, const ReachGraph& graph,
                               Failures& failures) {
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
}

// Counts a reached state with its phases, fails the layout when the state is left hovering, and
// withCounts counts the phases from which it cannot get back alive.
static void countState(int32_t layout, const ReachGraph& graph, uint32_t node, const Runner& state,
                       int32_t withCounts, PlayProof& proof) {
    const PhaseSet& phases = graph.phases[node];
    proof.states += 1;
    proof.statePhases += phaseCount(phases);
    if (isHovering(graph, node, state)) {
        if (!proof.hasHoveringRunner) proof.hoveringRunner = state;
        proof.hasHoveringRunner = 1;
        proof.hovering += 1;
        if (proof.hovering <= STRANDED_SHOWN) {
            addFailure(proof.failures, layout,
                       "the movement leaves the %s hovering, and no control "
                       "moves it",
                       describeRunner(state).c_str());
        }
    }
    if (withCounts && !isAllPhases(graph.safe[node])) {
        proof.notBackAlive += phaseCount(without(phases, graph.safe[node]));
    }
}

// Marks the egg and grain cells the runner takes where it is. The cells taken depend on the
// place alone: each place is asked once.
static void markPickupsTaken(const Runner& state, ProofWalk& walk) {
    int32_t seenX = state.x - SEEN_X_FIRST;
    int32_t seenY = state.y - SEEN_Y_FIRST;
    int32_t inWindow = seenX >= 0 && seenX < SEEN_X_SPAN && seenY >= 0 && seenY < SEEN_Y_SPAN;
    if (inWindow && walk.placeSeen[seenX * SEEN_Y_SPAN + seenY]) return;
    if (inWindow) walk.placeSeen[seenX * SEEN_Y_SPAN + seenY] = 1;
    int32_t cells[PICKUP_CELLS_MAX][2];
    int32_t count = pickupCells(state.x, state.y, cells);
    for (int32_t i = 0; i < count; ++i) {
        int32_t column = cells[i][0];
        int32_t row = cells[i][1];
        if (column >= 0 && column < PLAYFIELD_COLUMNS && row >= 0 && row < PLAYFIELD_ROWS) {
            walk.taken[row][column] = 1;
        }
    }
}

// The phases of a reached state from which the start is lost: a place to stand is stranded,
// the first few said with the lift's phase (and withTrace the way there), the first kept.
static void judgeWayBack(int32_t layout, const LayoutTables& tables, const ReachGraph& graph,
                         uint32_t node, const Runner& state, int32_t withTrace, ProofWalk& walk,
                         PlayProof& proof) {
    PhaseSet lost = without(graph.phases[node], graph.homeward[node]);
    if (isEmpty(lost)) return;
    // In the air the controls have little say: where such a runner ends up (a place to
    // stand with no way back, or hovering) is blamed on its own, and here only counted.
    if (!stands(state)) {
        proof.strandedInAir += phaseCount(lost);
        return;
    }
    walk.stranded += 1;
    if (!proof.hasStranded) {
        proof.hasStranded = 1;
        proof.stranded = state;
        if (tables.liftColumn != 0) proof.strandedLiftY = nextPhase(lost, 0);
        if (withTrace) proof.strandedPath = pathTo(graph, node);
    }
    if (walk.stranded > STRANDED_SHOWN) return;
    if (tables.liftColumn == 0) {
        addFailure(proof.failures, layout, "no way back to the start for the %s",
                   describeRunner(state).c_str());
    } else {
        addFailure(proof.failures, layout, "no way back to the start for the %s, lift at y %d",
                   describeRunner(state).c_str(), nextPhase(lost, 0));
    }
}

// The hovering and stranded states in all, where there are more than were said one by one.
static void reportTotals(int32_t layout, const ProofWalk& walk, PlayProof& proof) {
    if (proof.hovering > STRANDED_SHOWN) {
        addFailure(proof.failures, layout, "%lld runner states in all are left hovering",
                   static_cast<long long>(proof.hovering));
    }
    if (walk.stranded > STRANDED_SHOWN) {
        addFailure(proof.failures, layout,
                   "%lld places to stand in all have no way back to the start",
                   static_cast<long long>(walk.stranded));
    }
}

// Every egg and grain cell that no reached state takes.
static void reportUnreachedPickups(int32_t layout, const LayoutTables& tables,
                                   const ProofWalk& walk, PlayProof& proof) {
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            int32_t code = layoutCell(tables, column, row);
            if ((code == TILE_EGG || code == TILE_GRAIN) && !walk.taken[row][column]) {
                proof.unreached.push_back(ProofCell{column, row});
                addFailure(proof.failures, layout,
                           "cell (%d, %d): the runner never reaches %s here", column, row,
                           tileName(code));
            }
        }
    }
}

// The search, then a walk over every reached state (counted, its pickups taken, its way back
// judged), then what the walk found in all.
static void prove(int32_t layout, const LayoutTables& tables, int32_t withCounts,
                  int32_t withTrace, PlayProof& proof) {
    auto started = std::chrono::steady_clock::now();
    ReachGraph graph;
    buildGraph(tables, withCounts, withTrace, graph);
    proof = PlayProof{};
    proof.strandedLiftY = -1;
    proof.edges = int64_t(graph.edgeTarget.size() + graph.phasedEdges.size());
    proof.steps = graph.steps;
    reportSearchLimits(layout, tables, graph, proof.failures);
    ProofWalk walk = {};
    walk.placeSeen.assign(SEEN_X_SPAN * SEEN_Y_SPAN, 0);
    for (uint32_t node = 0; node < graph.states.size(); ++node) {
        if (isEmpty(graph.phases[node])) continue;
        Runner state;
        unpackRunner(graph.states[node], state);
        countState(layout, graph, node, state, withCounts, proof);
        markPickupsTaken(state, walk);
        judgeWayBack(layout, tables, graph, node, state, withTrace, walk, proof);
    }
    reportTotals(layout, walk, proof);
    reportUnreachedPickups(layout, tables, walk, proof);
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

// Whether the graph leads from node to target at this phase, by a phase-free or a phased edge
// (out, listed by source).
static int32_t hasEdge(const EdgeLists& out, uint32_t node, uint32_t target, int32_t phase) {
    for (uint32_t i = out.first[node].free; i < out.first[node + 1].free; ++i) {
        if (out.other[i] == target) return 1;
    }
    for (uint32_t i = out.first[node].phased; i < out.first[node + 1].phased; ++i) {
        if (out.phased[i].target == target && hasPhase(out.phased[i].phases, phase)) return 1;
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
static void checkState(const ReachGraph& graph, const EdgeLists& out, const Runner& real,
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
        if (target != NO_NODE && hasEdge(out, node, target, phase) &&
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
    EdgeLists out;
    listEdges(graph, BY_SOURCE, out);
    uint32_t random = seed;

    for (uint32_t node = 0; nodeStride > 0 && node < graph.states.size(); node += nodeStride) {
        if (isEmpty(graph.phases[node])) continue;
        Runner state;
        unpackRunner(graph.states[node], state);
        random = nextRandom(random);
        checkState(graph, out, state, somePhase(graph.phases[node], random >> 8), check);
    }

    // The walk keeps what the game leaves in every field, and holds each combination for a
    // few frames, so that it gets somewhere; a lost life starts it again from the start.
    Runner real = startRunner(tables);
    int32_t phase = LIFT_START_Y;
    int32_t held = 0;
    for (int32_t frame = 0; frame < walkFrames; ++frame) {
        checkState(graph, out, real, phase, check);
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
