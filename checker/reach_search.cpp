// The search forward: every runner record the game's own frames reach from the start, with the
// lift phases it is reached with.
#include "checker/reach_search.h"

#include <cstring>

#include "actors/lift.h"
#include "shell/controls.h"
#include "shell/game.h"

// ---- One frame of the runner ----

void loadProofLayout(const LayoutTables& tables) {
    loadTiles(tables.tiles);
    lift.column = tables.liftColumn;
    lift.y = LIFT_START_Y;
}

static void holdControls(int32_t held) {
    controls.left = (held & HOLD_LEFT) != 0;
    controls.right = (held & HOLD_RIGHT) != 0;
    controls.up = (held & HOLD_UP) != 0;
    controls.down = (held & HOLD_DOWN) != 0;
    controls.jump = (held & HOLD_JUMP) != 0;
}

int32_t stepRunnerFrame(const Runner& from, int32_t liftY, int32_t held, Runner& to,
                        int32_t& liftAfter) {
    runner = from;
    lift.y = liftY;
    holdControls(held);
    updateRunner();
    gameState = STATE_PLAYING;
    checkRunnerDeath();
    moveLift();
    to = runner;
    to.animFrame = 0;
    liftAfter = lift.y;
    return gameState != STATE_LIFE_LOST;
}

// Where the lift can reach the runner: rideLift tests the runner's x strictly between the two
// edges of the shaft and reads the lift nowhere else, and nothing else in the frame reads the
// lift. A frame that ends with x outside runs alike whatever the phase; the runner's x is
// settled before rideLift, so one step at any phase tells.
static int32_t inShaft(int32_t liftColumn, int32_t x) {
    int32_t right = CELL_SIZE * liftColumn;
    return liftColumn != 0 && x > right - CELL_SIZE && x < right;
}

// The y above which a frame in the air cannot end on the lift at its top: a catch sets the
// runner at most a catch tolerance (5) lower than it is after its arc step (at most 2 up).
static const int32_t CLEAR_OF_LIFT_TOP_Y = LIFT_TOP_Y + 2 + 5;
// The arc step after which a hop ends, at counter -6.
static const int32_t LAST_HOP_COUNTER = -6;

// The held controls worth trying in a state; every other combination does exactly what one
// of these does. Up and down are read only by the climb, which does nothing unless x is a
// multiple of 8 once the walking steps have run; those move x by one unit at most and clamp
// only at 0 and 152, so from an offset of 2 to 6 (x from 1 to 151) no climb can start. In the
// air, off the ladder and off a multiple of 8, the runner cannot walk, start a jump or climb:
// left and right are read only by the landing's one-unit shift, where both together cancel
// out like neither, and jump only by the fall test, which runs in the air only once a hop has
// ended, and by the top of the lift.
static int32_t heldChoices(const Runner& state, int32_t liftColumn,
                           int32_t choices[HOLD_COMBINATIONS]) {
    int32_t count = 0;
    int32_t offset = state.x % CELL_SIZE;
    if (state.airborne == 1 && state.onLadder == 0 && offset != 0) {
        int32_t hopEnds = state.shortHop == 1 && state.arcCounter == LAST_HOP_COUNTER;
        int32_t nearLiftTop = liftColumn != 0 && state.y <= CLEAR_OF_LIFT_TOP_Y;
        const int32_t sides[] = {0, HOLD_LEFT, HOLD_RIGHT};
        for (int32_t side : sides) {
            choices[count++] = side;
            if (hopEnds || nearLiftTop) choices[count++] = side | HOLD_JUMP;
        }
        return count;
    }
    int32_t noClimb = state.x >= 1 && state.x <= RUNNER_MAX_X - 1 && offset >= 2 &&
                      offset <= CELL_SIZE - 2;
    for (int32_t held = 0; held < HOLD_COMBINATIONS; ++held) {
        if (noClimb && (held & (HOLD_UP | HOLD_DOWN)) != 0) continue;
        choices[count++] = held;
    }
    return count;
}

// ---- The search forward: every runner record, with the lift phases it is reached with ----

// A frame in the lift's reach, split at the lift check: the runner just before it, packed as it
// is, and the controls held.
struct LiftFrame {
    uint64_t beforeLift;
    int32_t held;
};

// Where a node waits to be followed. A node that has every phase is followed once more at most.
enum QueuedFor {
    NOT_QUEUED = 0,
    QUEUED_SOME_PHASES = 1,
    QUEUED_EVERY_PHASE = 2,  // it stays so once followed: no phase is left to add
};

// The phases reached and not yet followed, kept only for the nodes that wait in a queue: a slot
// is used again once its node is followed.
static const uint32_t NO_SLOT = 0xffffffffu;
struct PendingPhases {
    std::vector<PhaseSet> sets;
    std::vector<uint32_t> freeSlots;
};

// A node's frames in the lift's reach: liftFrames[begin] to liftFrames[end - 1].
struct NodeLiftFrames {
    uint32_t begin;
    uint32_t end;
};

// The search's bookkeeping beside the graph.
struct ProofWork {
    ReachGraph& graph;
    std::vector<uint32_t> pendingSlot;  // per node, its slot in pending or NO_SLOT
    PendingPhases pending;
    std::vector<uint8_t> queued;  // a QueuedFor
    std::vector<uint8_t> expanded;
    std::vector<NodeLiftFrames> frames;
    std::vector<LiftFrame> liftFrames;
    NodeQueue everyPhase;  // nodes reached at every phase, followed first
    NodeQueue somePhases;
    int32_t keepParents;
    uint32_t followed;  // the node whose frames are being stepped, or NO_NODE
};

// The node of a settled runner packed into a non-zero key, added when new.
static uint32_t nodeOfKey(ProofWork& work, uint64_t key) {
    ReachGraph& graph = work.graph;
    int32_t added = 0;
    uint32_t node = addIndexKey(graph.index, key, uint32_t(graph.states.size()), added);
    if (!added) return node;
    graph.states.push_back(key);
    graph.atRest.push_back(0);
    graph.edgeBegin.push_back(0);
    graph.edgeEnd.push_back(0);
    graph.liftFrames.push_back(0);
    graph.phases.push_back(noPhases());
    work.pendingSlot.push_back(NO_SLOT);
    work.queued.push_back(NOT_QUEUED);
    work.expanded.push_back(0);
    work.frames.push_back(NodeLiftFrames{0, 0});
    if (work.keepParents) graph.parent.push_back(work.followed);
    return node;
}

// The key of a runner reached alive, settled; 0 when no key can hold it, which the graph notes.
static uint64_t reachedKey(ReachGraph& graph, const Runner& reached) {
    Runner state = reached;
    settleRunner(state);
    uint64_t key = packRunner(state);
    if (key == 0) {
        if (!graph.outOfRange) graph.outOfRangeState = state;
        graph.outOfRange = 1;
    }
    return key;
}

// The node of a runner reached alive, added when new; NO_NODE when no key can hold it.
static uint32_t reachedNode(ProofWork& work, const Runner& reached) {
    uint64_t key = reachedKey(work.graph, reached);
    return key == 0 ? NO_NODE : nodeOfKey(work, key);
}

// Adds phases to a node; a node at rest has them all, since the runner can wait there for any.
// Nodes with every phase go first, so that most nodes hear of every phase before they hear of a
// few.
static void reachPhases(ProofWork& work, uint32_t node, const PhaseSet& phases) {
    if (node == DEATH_NODE || node == NO_NODE || work.queued[node] == QUEUED_EVERY_PHASE) return;
    PhaseSet& reached = work.graph.phases[node];
    PhaseSet fresh = without(work.graph.atRest[node] ? ALL_PHASES : phases, reached);
    if (isEmpty(fresh)) return;
    addAll(reached, fresh);
    uint32_t& slot = work.pendingSlot[node];
    if (slot == NO_SLOT) {
        PendingPhases& pending = work.pending;
        if (pending.freeSlots.empty()) {
            slot = uint32_t(pending.sets.size());
            pending.sets.push_back(noPhases());
        } else {
            slot = pending.freeSlots.back();
            pending.freeSlots.pop_back();
        }
    }
    addAll(work.pending.sets[slot], fresh);
    int32_t every = isAllPhases(reached);
    if (work.queued[node] == NOT_QUEUED || every) {
        work.queued[node] = every ? QUEUED_EVERY_PHASE : QUEUED_SOME_PHASES;
        pushNode(every ? work.everyPhase : work.somePhases, node);
    }
}

// The runner just before the lift check of a frame: updateRunner with the lift switched off
// (column 0, so that rideLift only clears onLift). rideLift is the last step of updateRunner
// that changes the runner, so the frame at any phase is this and then rideLift at that phase
// (expandFirst makes sure of that once for every frame it splits).
static Runner beforeLiftCheck(const Runner& state, int32_t held) {
    int32_t column = lift.column;
    lift.column = 0;
    runner = state;
    holdControls(held);
    updateRunner();
    lift.column = column;
    return runner;
}

// The rest of the frame from the lift check on, at one phase.
static int32_t finishFrame(const Runner& beforeLift, int32_t held, int32_t liftY, Runner& to,
                           int32_t& liftAfter) {
    holdControls(held);
    runner = beforeLift;
    lift.y = liftY;
    rideLift();
    gameState = STATE_PLAYING;
    checkRunnerDeath();
    moveLift();
    to = runner;
    liftAfter = lift.y;
    return gameState != STATE_LIFE_LOST;
}

static int32_t sameRecord(const Runner& a, const Runner& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A frame stepped and not yet looked up in the index: the key of where it ends alive, settled,
// or DEATH_KEY for a lost life, or 0 when no key holds the runner.
static const uint64_t DEATH_KEY = 1;

// The node a stepped frame ends at: DEATH_NODE, NO_NODE, or the node of its key, added when
// new.
static uint32_t targetOfKey(ProofWork& work, uint64_t key) {
    if (key == DEATH_KEY) return DEATH_NODE;
    return key == 0 ? NO_NODE : nodeOfKey(work, key);
}

// The first visit of a node: one frame under each held combination worth trying. A frame that
// ends clear of the lift is one edge for every phase. The others are split at the lift check
// and kept, to be followed at each phase the node is reached with; held combinations that
// leave the same runner there, with the same jump (the top of the lift reads it), end alike
// and are kept once. Every frame is stepped first and the index asked for where they end
// afterwards, in the same order, so that the index is already reading while the game steps.
static void expandFirst(ProofWork& work, uint32_t node, const Runner& state) {
    ReachGraph& graph = work.graph;
    int32_t choices[HOLD_COMBINATIONS];
    int32_t count = heldChoices(state, graph.liftColumn, choices);
    work.frames[node].begin = uint32_t(work.liftFrames.size());
    // Where the frames that end clear of the lift end, each once, in the order first met.
    uint64_t clearKeys[HOLD_COMBINATIONS];
    int32_t clear = 0;
    // The records the frames end with, each once, and their keys: most combinations end alike.
    Runner ends[HOLD_COMBINATIONS];
    uint64_t endKeys[HOLD_COMBINATIONS];
    int32_t endCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t held = choices[i];
        Runner after;
        int32_t liftAfter = 0;
        int32_t alive = stepRunnerFrame(state, LIFT_START_Y, held, after, liftAfter);
        graph.steps += 1;
        if (!inShaft(graph.liftColumn, after.x)) {
            uint64_t key = DEATH_KEY;
            if (alive) {
                int32_t end = 0;
                while (end < endCount && !sameRecord(ends[end], after)) ++end;
                if (end == endCount) {
                    ends[endCount] = after;
                    endKeys[endCount] = reachedKey(graph, after);
                    if (endKeys[endCount] != 0 && endKeys[endCount] != graph.states[node]) {
                        prefetchRunnerNode(graph.index, endKeys[endCount]);
                    }
                    endCount += 1;
                }
                key = endKeys[end];
            }
            if (key == 0) continue;
            int32_t same = 0;
            while (same < clear && clearKeys[same] != key) ++same;
            if (same == clear) clearKeys[clear++] = key;
            continue;
        }
        Runner beforeLift = beforeLiftCheck(state, held);
        Runner whole;
        int32_t wholeLift = 0;
        int32_t wholeAlive = finishFrame(beforeLift, held, LIFT_START_Y, whole, wholeLift);
        if (wholeAlive != alive || wholeLift != liftAfter || !sameRunner(whole, after)) {
            graph.splitMismatch = 1;
        }
        LiftFrame frame = {packRunner(beforeLift), held};
        if (frame.beforeLift == 0) {
            graph.outOfRange = 1;
            graph.outOfRangeState = beforeLift;
            continue;
        }
        int32_t jump = (held & HOLD_JUMP) != 0;
        int32_t repeat = 0;
        for (size_t j = work.frames[node].begin; j < work.liftFrames.size() && !repeat; ++j) {
            const LiftFrame& kept = work.liftFrames[j];
            repeat = kept.beforeLift == frame.beforeLift && ((kept.held & HOLD_JUMP) != 0) == jump;
        }
        if (!repeat) work.liftFrames.push_back(frame);
    }
    work.frames[node].end = uint32_t(work.liftFrames.size());
    graph.liftFrames[node] = uint8_t(work.frames[node].end - work.frames[node].begin);

    // One edge per place the frames end at; a frame that keeps the record as it is needs no
    // look-up.
    size_t firstEdge = graph.edgeTarget.size();
    for (int32_t i = 0; i < clear; ++i) {
        uint64_t key = clearKeys[i];
        uint32_t target = key == graph.states[node] ? node : targetOfKey(work, key);
        // A frame that keeps the runner as it is lets it wait there for any phase.
        if (target == node) graph.atRest[node] = 1;
        graph.edgeTarget.push_back(target);
    }
    graph.edgeBegin[node] = uint32_t(firstEdge);
    graph.edgeEnd[node] = uint32_t(graph.edgeTarget.size());
}

// Adds phases to the edge from source to target among the phased edges from firstEdge on.
static void addPhasedEdge(ReachGraph& graph, size_t firstEdge, uint32_t source, uint32_t target,
                          const PhaseSet& phases) {
    size_t edge = firstEdge;
    while (edge < graph.phasedEdges.size() && graph.phasedEdges[edge].target != target) ++edge;
    if (edge == graph.phasedEdges.size()) graph.phasedEdges.push_back({source, target, noPhases()});
    addAll(graph.phasedEdges[edge].phases, phases);
}

// One kept frame in the lift's reach at each of the given phases. At most phases no platform
// catches the runner, which leaves it as with the lift switched off: those phases share one
// edge; each catch is followed on its own. As in expandFirst, the frames are stepped first and
// looked up after, in the same order.
static void followLiftFrame(ProofWork& work, uint32_t node, const LiftFrame& frame,
                            const PhaseSet& phases) {
    ReachGraph& graph = work.graph;
    Runner beforeLift;
    unpackRunner(frame.beforeLift, beforeLift);
    int32_t column = lift.column;
    lift.column = 0;
    runner = beforeLift;
    rideLift();
    Runner uncaught = runner;
    lift.column = column;
    PhaseSet uncaughtPhases = noPhases();
    int32_t caughtPhases[PHASE_COUNT];
    uint64_t caughtKeys[PHASE_COUNT];
    int32_t caught = 0;
    for (int32_t phase = nextPhase(phases, 0); phase < PHASE_COUNT;
         phase = nextPhase(phases, phase + 1)) {
        runner = beforeLift;
        lift.y = phase;
        rideLift();
        if (sameRecord(runner, uncaught)) {
            addPhase(uncaughtPhases, phase);
            continue;
        }
        Runner after;
        int32_t liftAfter = 0;
        int32_t alive = finishFrame(beforeLift, frame.held, phase, after, liftAfter);
        graph.steps += 1;
        uint64_t key = alive ? reachedKey(graph, after) : DEATH_KEY;
        if (key == 0) continue;
        if (key != DEATH_KEY) prefetchRunnerNode(graph.index, key);
        caughtPhases[caught] = phase;
        caughtKeys[caught] = key;
        caught += 1;
    }
    uint64_t uncaughtKey = 0;
    if (!isEmpty(uncaughtPhases)) {
        Runner after;
        int32_t liftAfter = 0;
        int32_t alive = finishFrame(beforeLift, frame.held, nextPhase(uncaughtPhases, 0), after,
                                    liftAfter);
        graph.steps += 1;
        uncaughtKey = alive ? reachedKey(graph, after) : DEATH_KEY;
    }

    size_t firstEdge = graph.phasedEdges.size();
    for (int32_t i = 0; i < caught; ++i) {
        uint32_t target = targetOfKey(work, caughtKeys[i]);
        PhaseSet one = onePhase(caughtPhases[i]);
        reachPhases(work, target, phasesAfterFrame(one));
        addPhasedEdge(graph, firstEdge, node, target, one);
    }
    if (uncaughtKey == 0) return;
    uint32_t target = targetOfKey(work, uncaughtKey);
    reachPhases(work, target, phasesAfterFrame(uncaughtPhases));
    addPhasedEdge(graph, firstEdge, node, target, uncaughtPhases);
}

static void searchForward(ProofWork& work) {
    ReachGraph& graph = work.graph;
    for (;;) {
        NodeQueue& queue = queueEmpty(work.everyPhase) ? work.somePhases : work.everyPhase;
        if (queueEmpty(queue)) break;
        uint32_t node = popNode(queue);
        work.followed = node;
        // A node moved up to the first queue is still in the second.
        uint32_t slot = work.pendingSlot[node];
        if (work.queued[node] == NOT_QUEUED || slot == NO_SLOT) continue;
        if (work.queued[node] != QUEUED_EVERY_PHASE) work.queued[node] = NOT_QUEUED;
        PhaseSet phases = work.pending.sets[slot];
        work.pending.sets[slot] = noPhases();
        work.pending.freeSlots.push_back(slot);
        work.pendingSlot[node] = NO_SLOT;
        if (!work.expanded[node]) {
            work.expanded[node] = 1;
            Runner state;
            unpackRunner(graph.states[node], state);
            expandFirst(work, node, state);
            if (graph.atRest[node]) {
                phases = ALL_PHASES;
                graph.phases[node] = ALL_PHASES;
                work.queued[node] = QUEUED_EVERY_PHASE;
            }
        }
        PhaseSet next = phasesAfterFrame(phases);
        for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
            reachPhases(work, graph.edgeTarget[edge], next);
        }
        for (uint32_t frame = work.frames[node].begin; frame < work.frames[node].end; ++frame) {
            followLiftFrame(work, node, work.liftFrames[frame], phases);
        }
    }
}

Runner startRunner(const LayoutTables& tables) {
    return runnerAtStart(tables.runnerStart[0], tables.runnerStart[1], RUNNER_FACING_RIGHT);
}

// Whether moveLift takes each phase to the one phasesAfterFrame says.
static int32_t liftMovesAsAssumed() {
    for (int32_t phase = 0; phase < PHASE_COUNT; ++phase) {
        PhaseSet after = phasesAfterFrame(onePhase(phase));
        lift.y = phase;
        moveLift();
        if (lift.y < 0 || lift.y >= PHASE_COUNT || !hasPhase(after, lift.y) ||
            phaseCount(after) != 1) {
            return 0;
        }
    }
    return 1;
}

// Room set aside before the search for this many records, and for their edges and frames as
// many as the built-in layouts have per record: the arrays then grow in place, without being
// copied, and room never used is never touched. A layout with more grows them as usual.
static size_t nodesSetAside = size_t(1) << 20;
static const size_t EDGES_PER_NODE_SET_ASIDE = 2;

void setSearchRoom(int32_t records) { nodesSetAside = records > 0 ? static_cast<size_t>(records) : 0; }

static void setAside(ReachGraph& graph, ProofWork& work) {
    graph.states.reserve(nodesSetAside);
    graph.phases.reserve(nodesSetAside);
    graph.atRest.reserve(nodesSetAside);
    graph.liftFrames.reserve(nodesSetAside);
    graph.edgeBegin.reserve(nodesSetAside);
    graph.edgeEnd.reserve(nodesSetAside);
    graph.edgeTarget.reserve(nodesSetAside * EDGES_PER_NODE_SET_ASIDE);
    graph.phasedEdges.reserve(nodesSetAside);
    work.pendingSlot.reserve(nodesSetAside);
    work.queued.reserve(nodesSetAside);
    work.expanded.reserve(nodesSetAside);
    work.frames.reserve(nodesSetAside);
    work.liftFrames.reserve(nodesSetAside);
    if (work.keepParents) graph.parent.reserve(nodesSetAside);
}

void searchReachable(const LayoutTables& tables, int32_t keepParents, ReachGraph& graph) {
    graph = ReachGraph{};
    graph.liftColumn = tables.liftColumn;
    loadProofLayout(tables);
    graph.liftMovesAsAssumed = liftMovesAsAssumed();
    ProofWork work = {graph, {}, {{}, {}}, {}, {}, {}, {}, {{}, 0}, {{}, 0}, keepParents, NO_NODE};
    setAside(graph, work);
    if (graph.liftMovesAsAssumed && reachedNode(work, startRunner(tables)) == 0) {
        // The level starts with the lift at the bottom.
        reachPhases(work, 0, onePhase(LIFT_START_Y));
        searchForward(work);
    }
}
