// The level checker on the built-in layouts, on broken copies of them, and as the
// eggrun-levels tool.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support.h"
#include "actors/lift.h"
#include "checker/layout_check.h"
#include "checker/play_proof.h"
#include "checker/reach_edges.h"
#include "shell/save.h"
#include "world/levels.h"

namespace {

// A writable copy of one layout's tables.
struct LayoutCopy {
    int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS];
    int32_t runnerStart[2];
    int32_t swanStart[SWAN_SLOTS][2];
    int32_t liftColumn;
};

LayoutCopy copyLayout(int32_t layout) {
    LayoutCopy copy;
    std::memcpy(copy.tiles, LEVEL_TILES[layout], sizeof copy.tiles);
    std::memcpy(copy.runnerStart, RUNNER_START[layout], sizeof copy.runnerStart);
    std::memcpy(copy.swanStart, SWAN_START[layout], sizeof copy.swanStart);
    copy.liftColumn = LIFT_COLUMN[layout];
    return copy;
}

LayoutTables tablesOf(const LayoutCopy& copy) {
    return LayoutTables{copy.tiles, copy.runnerStart, copy.swanStart, copy.liftColumn};
}

std::vector<std::string> checkCopy(int32_t layout, const LayoutCopy& copy) {
    return checkLayout(layout, tablesOf(copy), CHECK_TABLES);
}

// A small layout drawn as 27 rows of text (tilesFromRows); the runner starts at (x, y), no
// swans.
LayoutCopy drawnLayout(const char* const rows[PLAYFIELD_ROWS], int32_t x, int32_t y,
                       int32_t liftColumn) {
    LayoutCopy copy = {};
    tilesFromRows(rows, PLAYFIELD_ROWS, copy.tiles);
    copy.runnerStart[0] = x;
    copy.runnerStart[1] = y;
    copy.liftColumn = liftColumn;
    return copy;
}

// Whether some failure line contains the text.
bool mentions(const std::vector<std::string>& failures, const std::string& text) {
    for (const std::string& failure : failures) {
        if (failure.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Runs the checker tool with the given options; returns its exit status and standard output.
int runTool(const char* options, std::string& output) {
    std::string command = programCommand("eggrun-levels") + " " + options;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[256];
    output.clear();
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(LevelCheck, EveryBuiltInLayoutHolds) {
    std::vector<std::string> failures = checkAllLayouts(CHECK_TABLES);
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

// The proof of each built-in layout, by the runner's own movement: every egg and grain cell is
// reached, and from every place the runner can stand it can get back to its start (or lose a
// life, which puts it there). Prints what it searched and its time; the time is measured here,
// never asserted.
class PlayableLayout : public ::testing::TestWithParam<int32_t> {};

TEST_P(PlayableLayout, EveryPickupReachedAndNoWayLost) {
    int32_t layout = GetParam();
    PlayProof proof;
    provePlayable(layout, builtInLayout(layout), 0, proof);
    std::printf("layout %d: %lld runner states, %lld with the lift's phase, %lld frames stepped, "
                "%.2f s\n",
                static_cast<int>(layout), static_cast<long long>(proof.states),
                static_cast<long long>(proof.statePhases), static_cast<long long>(proof.steps),
                proof.seconds);
    EXPECT_TRUE(proof.failures.empty()) << joined(proof.failures);
    EXPECT_EQ(proof.hovering, 0);
    EXPECT_GT(proof.states, 1000);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlayableLayout, ::testing::Range(0, int32_t(LAYOUT_COUNT)));

// A ledge high over the floor: the runner drops off it and can never climb back (a wall would
// not do: hops climb a wall like a stair), and the egg in the air stays out of reach.
static const char* const PIT_ROWS[PLAYFIELD_ROWS] = {
    "....................", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "...............o....",
    "######..............", "....................", "....................",
    "....................", "....................", "####################",
};

TEST(PlayProof, FindsAWayLostAndAnEggOutOfReach) {
    LayoutCopy copy = drawnLayout(PIT_ROWS, 16, 160, 0);
    PlayProof proof;
    provePlayable(0, tablesOf(copy), 0, proof);
    EXPECT_TRUE(mentions(proof.failures, "layout 0: cell (15, 20): the runner never reaches an egg"))
        << joined(proof.failures);
    EXPECT_TRUE(mentions(proof.failures, "layout 0: no way back to the start for the runner at"))
        << joined(proof.failures);
    EXPECT_TRUE(mentions(proof.failures, "places to stand in all have no way back to the start"))
        << joined(proof.failures);
}

// The same findings as places for a page to mark: the egg never reached, the first runner
// with no way back, and with a trace the frames from the start to it, each a frame of the
// game's own movement from the one before. The plain proof keeps no trace and finds the same.
TEST(PlayProof, HandsBackThePlacesItFails) {
    LayoutCopy copy = drawnLayout(PIT_ROWS, 16, 160, 0);
    PlayProof plain;
    provePlayable(0, tablesOf(copy), 0, plain);
    PlayProof traced;
    provePlayableWithTrace(0, tablesOf(copy), traced);
    EXPECT_EQ(traced.failures, plain.failures);
    EXPECT_EQ(traced.states, plain.states);
    EXPECT_TRUE(plain.strandedPath.empty());
    for (const PlayProof* proof : {&plain, &traced}) {
        ASSERT_EQ(proof->unreached.size(), 1u);
        EXPECT_EQ(proof->unreached[0].column, 15);
        EXPECT_EQ(proof->unreached[0].row, 20);
        ASSERT_TRUE(proof->hasStranded);
        EXPECT_EQ(proof->strandedLiftY, -1);
        EXPECT_FALSE(proof->hasHoveringRunner);
        // Stranded below the ledge, standing on the floor.
        EXPECT_EQ(proof->stranded.y, 200);
        EXPECT_EQ(proof->stranded.airborne, 0);
    }
    const std::vector<Runner>& path = traced.strandedPath;
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front().x, 16);
    EXPECT_EQ(path.front().y, 160);
    EXPECT_TRUE(sameRunner(path.back(), traced.stranded));
    GameSave saved;
    saveGame(saved);
    loadProofLayout(tablesOf(copy));
    for (size_t i = 1; i < path.size(); ++i) {
        int32_t stepped = 0;
        for (int32_t held = 0; held < HOLD_COMBINATIONS && !stepped; ++held) {
            Runner after;
            int32_t liftAfter = 0;
            if (!stepRunnerFrame(path[i - 1], LIFT_START_Y, held, after, liftAfter)) continue;
            settleRunner(after);
            stepped = sameRunner(after, path[i]);
        }
        EXPECT_TRUE(stepped) << "no frame leads from step " << i - 1 << " to step " << i;
    }
    restoreGame(saved);

}

// A high ledge that only the lift reaches; its egg counts only while the lift runs. Falling
// down the open shaft costs a life and is no trap.
static const char* const LIFT_ROWS[PLAYFIELD_ROWS] = {
    "....................", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "............o.......",
    "..........######....", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "....................",
    "....................", "....................", "########..##########",
};

TEST(PlayProof, FollowsTheLiftPhaseByPhase) {
    LayoutCopy copy = drawnLayout(LIFT_ROWS, 40, 200, 9);
    PlayProof proof;
    provePlayable(0, tablesOf(copy), 1, proof);
    EXPECT_TRUE(proof.failures.empty()) << joined(proof.failures);
    EXPECT_LT(proof.statePhases, proof.states * 226);
    // Sound, traced: nothing to mark.
    PlayProof traced;
    provePlayableWithTrace(0, tablesOf(copy), traced);
    EXPECT_TRUE(traced.failures.empty() && traced.unreached.empty() && !traced.hasStranded &&
                !traced.hasHoveringRunner && traced.strandedPath.empty());

    copy.liftColumn = 0;
    provePlayable(0, tablesOf(copy), 0, proof);
    EXPECT_TRUE(mentions(proof.failures, "cell (12, 11): the runner never reaches an egg here"))
        << joined(proof.failures);
}

// The search's shortcuts against the game's own frames: from sampled states of the graph, and
// from every record a random walk meets as the game leaves it, all 32 held combinations lead
// where the graph has an edge. A layout without the lift and one with it.
class ProofShortcuts : public ::testing::TestWithParam<int32_t> {};

TEST_P(ProofShortcuts, EveryHeldCombinationFollowsAnEdge) {
    int32_t layout = GetParam();
    ReachGraph graph;
    buildReachGraph(builtInLayout(layout), 0, graph);
    ShortcutCheck check;
    checkShortcuts(builtInLayout(layout), graph, 61, 20000, 1, check);
    std::printf("layout %d: %lld states checked, %lld frames stepped\n", static_cast<int>(layout),
                static_cast<long long>(check.statesChecked),
                static_cast<long long>(check.framesStepped));
    EXPECT_EQ(check.mismatches, 0) << joined(check.failures);
    EXPECT_GT(check.statesChecked, 20000);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProofShortcuts, ::testing::Values(0, 3));

// The check itself, on the lift layout above with parts of the graph taken away: the frames of
// the start (no phase-free edges left), and every frame that a platform catches.
TEST(ProofShortcuts, FindsWhatTheGraphLacks) {
    LayoutCopy copy = drawnLayout(LIFT_ROWS, 40, 200, 9);
    ReachGraph whole;
    buildReachGraph(tablesOf(copy), 0, whole);
    ShortcutCheck check;
    checkShortcuts(tablesOf(copy), whole, 37, 2000, 1, check);
    ASSERT_EQ(check.mismatches, 0) << joined(check.failures);

    ReachGraph broken = whole;
    broken.edgeEnd[0] = broken.edgeBegin[0];
    checkShortcuts(tablesOf(copy), broken, 0, 1, 1, check);
    EXPECT_GT(check.mismatches, 0);
    EXPECT_TRUE(mentions(check.failures, "from the runner at (40, 200)")) << joined(check.failures);
    EXPECT_TRUE(mentions(check.failures, "which the search has no edge to"))
        << joined(check.failures);

    broken = whole;
    ASSERT_FALSE(broken.phasedEdges.empty());
    for (PhasedEdge& edge : broken.phasedEdges) {
        if (edge.target != DEATH_NODE) edge.phases = PhaseSet{};
    }
    checkShortcuts(tablesOf(copy), broken, 7, 0, 1, check);
    EXPECT_GT(check.mismatches, 0);
}

// The graph's edges listed by either end, as the search back and the planner's guide (by
// target) and the shortcut check (by source) read them: every edge of the graph exactly once,
// under the end it names, a lost life the end after the last node. On the lift layout above,
// whose graph has phased edges and frames that cost a life.
TEST(ProofEdges, ListedByEitherEndAreTheGraphsEdges) {
    LayoutCopy copy = drawnLayout(LIFT_ROWS, 40, 200, 9);
    ReachGraph graph;
    buildReachGraph(tablesOf(copy), 0, graph);
    // An edge as its source, its target, whether it is phased, and its phases.
    typedef std::array<uint64_t, 7> Edge;
    auto phasedEdge = [](const PhasedEdge& edge) {
        const uint64_t* w = edge.phases.words;
        return Edge{edge.source, edge.target, 1, w[0], w[1], w[2], w[3]};
    };
    std::vector<Edge> edges;
    for (uint32_t node = 0; node < graph.states.size(); ++node) {
        for (uint32_t edge = graph.edgeBegin[node]; edge < graph.edgeEnd[node]; ++edge) {
            edges.push_back(Edge{node, graph.edgeTarget[edge], 0, 0, 0, 0, 0});
        }
    }
    for (const PhasedEdge& edge : graph.phasedEdges) edges.push_back(phasedEdge(edge));
    std::sort(edges.begin(), edges.end());
    ASSERT_FALSE(graph.phasedEdges.empty());
    ASSERT_TRUE(std::any_of(edges.begin(), edges.end(),
                            [](const Edge& edge) { return edge[1] == DEATH_NODE; }));

    for (int32_t by : {BY_SOURCE, BY_TARGET}) {
        SCOPED_TRACE(by == BY_TARGET ? "by target" : "by source");
        EdgeLists lists;
        listEdges(graph, by, lists);
        uint32_t ends = uint32_t(graph.states.size()) + 1;
        ASSERT_EQ(lists.first.size(), ends + 1);
        std::vector<Edge> listed;
        for (uint32_t end = 0; end < ends; ++end) {
            uint32_t node = end + 1 == ends ? DEATH_NODE : end;
            for (uint32_t i = lists.first[end].free; i < lists.first[end + 1].free; ++i) {
                uint32_t other = lists.other[i];
                uint32_t source = by == BY_TARGET ? other : node;
                uint32_t target = by == BY_TARGET ? node : other;
                listed.push_back(Edge{source, target, 0, 0, 0, 0, 0});
            }
            for (uint32_t i = lists.first[end].phased; i < lists.first[end + 1].phased; ++i) {
                const PhasedEdge& edge = lists.phased[i];
                EXPECT_EQ(by == BY_TARGET ? edge.target : edge.source, node);
                listed.push_back(phasedEdge(edge));
            }
        }
        std::sort(listed.begin(), listed.end());
        EXPECT_TRUE(listed == edges)
            << listed.size() << " edges listed, " << edges.size() << " in the graph";
    }
}

TEST(LevelCheck, CatchesBrokenCopies) {
    struct Breakage {
        int32_t layout;
        void (*breakIt)(LayoutCopy& copy);
        const char* failure;
    } breakages[] = {
        {2, [](LayoutCopy& c) { c.tiles[4][3] = TILE_EMPTY; },
         "layout 2: eggs: 11 cells, expected 12"},
        {3, [](LayoutCopy& c) { c.tiles[7][11] = TILE_FLOOR; },
         "layout 3: cell (11, 7): lift shaft not empty"},
        {0, [](LayoutCopy& c) { c.tiles[11][5] = TILE_EMPTY; },
         "layout 0: swan slot 0 at cell (5, 10): not above a floor or ladder"},
        {1, [](LayoutCopy& c) { c.tiles[15][18] = TILE_EGG; },
         "layout 1: swan slot 1 at cell (18, 15): starts inside an egg"},
        {6, [](LayoutCopy& c) { c.tiles[20][2] = TILE_EMPTY; },
         "layout 6: swan slot 4 at cell (2, 20): must start on grain"},
        {4, [](LayoutCopy& c) { c.tiles[21][0] = TILE_EMPTY; },
         "layout 4: swan slot 0 at cell (1, 20): sets off along no open way"},
        {7, [](LayoutCopy& c) { c.tiles[18][17] = TILE_FLOOR; },
         "layout 7: swan slot 5 at cell (17, 17): must start in the air"},
        {0, [](LayoutCopy& c) { c.swanStart[2][0] = 4; c.swanStart[2][1] = 9; },
         "layout 0: swan slot 2: in use, expected empty"},
        {5, [](LayoutCopy& c) { c.tiles[26][8] = TILE_EMPTY; },
         "layout 5: cell (8, 26): no floor under the runner's start (59, 200)"},
        {4, [](LayoutCopy& c) { c.runnerStart[1] = 192; },
         "layout 4: runner start (60, 192): not standing on row 25"},
        {4, [](LayoutCopy& c) { c.tiles[1][10] = TILE_GRAIN; },
         "layout 4: cell (10, 1): rows 0 to 2 must be empty"},
        {5, [](LayoutCopy& c) { c.tiles[3][7] = TILE_EMPTY; },
         "layout 5: topmost non-empty row is 4, expected 3"},
        {0, [](LayoutCopy& c) { c.tiles[25][13] = TILE_EMPTY; },
         "layout 0: cell (13, 25): the fixed bottom rows want grain here"},
        {0, [](LayoutCopy& c) { c.tiles[15][9] = TILE_EMPTY; },
         "layout 0: cell (9, 15): the one-cell step in front of it must be floor"},
        {6, [](LayoutCopy& c) { c.tiles[0][0] = 7; },
         "layout 6: cell (0, 0): unknown tile code 7"},
        {0, [](LayoutCopy& c) { c.liftColumn = 1; },
         "layout 0: cell (0, 26): lift shaft not empty"},
        {2, [](LayoutCopy& c) { c.liftColumn = 20; },
         "layout 2: lift column 20 out of range"},
    };
    for (const Breakage& breakage : breakages) {
        LayoutCopy copy = copyLayout(breakage.layout);
        ASSERT_TRUE(checkCopy(breakage.layout, copy).empty());
        breakage.breakIt(copy);
        std::vector<std::string> failures = checkCopy(breakage.layout, copy);
        bool found = false;
        for (const std::string& failure : failures) found = found || failure == breakage.failure;
        EXPECT_TRUE(found) << "wanted: " << breakage.failure << "\ngot:\n" << joined(failures);
    }
}

TEST(LevelCheck, ToolPrintsTheLayoutsForOtherTools) {
    std::string output;
    ASSERT_EQ(runTool("--print --tables-only", output), 0);

    std::string expected;
    for (int32_t layout = 0; layout < LAYOUT_COUNT; ++layout) {
        expected += "layout " + std::to_string(layout) + "\n";
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
                expected += static_cast<char>('0' + LEVEL_TILES[layout][row][column]);
            }
            expected += "\n";
        }
    }
    EXPECT_EQ(output, expected);
}

TEST(LevelCheck, ToolReportsAndExitStatus) {
    std::string output;
    EXPECT_EQ(runTool("--tables-only", output), 0);
    EXPECT_EQ(output, "all 8 layouts hold\n");
    EXPECT_EQ(runTool("--frobnicate 2>/dev/null", output), 2);
    EXPECT_EQ(output, "");
}
