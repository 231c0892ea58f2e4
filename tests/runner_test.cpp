// The runner: walking, jumping, hopping, climbing, falling, landing, its sounds, its pictures
// and the two deaths by position, as frame traces on small hand-drawn layouts.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "actors/lift.h"
#include "actors/runner.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "tests/support.h"
#include "world/pickups.h"
#include "world/playfield.h"

namespace {

// Holds the keys named by letters (L, R, U, D, J) for the next frame; the others are released.
void hold(const char* keys) {
    releaseControls();
    for (const char* key = keys; *key != '\0'; ++key) {
        switch (*key) {
        case 'L': controls.left = 1; break;
        case 'R': controls.right = 1; break;
        case 'U': controls.up = 1; break;
        case 'D': controls.down = 1; break;
        case 'J': controls.jump = 1; break;
        default: ADD_FAILURE() << "unknown key " << *key;
        }
    }
}

// A layout given by its bottom rows, level 0 (no lift), the runner standing at (x, y).
void setUp(std::vector<const char*> rows, int32_t x, int32_t y, int32_t facing = 1) {
    loadRows(rows.data(), static_cast<int>(rows.size()));
    setUpPlay(0, true);
    runner.x = x;
    runner.y = y;
    runner.facing = facing;
}

// One row of a trace: the keys held in a frame and the runner at the end of it.
struct Step {
    const char* keys;
    int32_t x, y, vx, airborne, arcCounter;
};

void runTrace(const std::vector<Step>& steps,
              const std::function<void()>& alsoCheck = std::function<void()>()) {
    int frame = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << frame << " keys \"" << step.keys << "\"");
        hold(step.keys);
        playFrame();
        EXPECT_EQ(runner.x, step.x);
        EXPECT_EQ(runner.y, step.y);
        EXPECT_EQ(runner.vx, step.vx);
        EXPECT_EQ(runner.airborne, step.airborne);
        EXPECT_EQ(runner.arcCounter, step.arcCounter);
        if (alsoCheck) alsoCheck();
        ++frame;
    }
}

const char* const FLOOR = "####################";
const char* const EMPTY = "....................";

}  // namespace

TEST(JumpStep, ArcTableAndTheHopsShorterRise) {
    const int32_t steps[][2] = {
        {-10, -2}, {-9, -2}, {-8, -2}, {-7, -2}, {-6, -1}, {-3, -1}, {-2, 0}, {1, 0},
        {2, 1},    {5, 1},   {6, 2},   {9, 2},   {10, 3},  {13, 3},  {14, 4}, {17, 4},
        {18, 5},   {19, 5},  {500, 5},
    };
    runner.shortHop = 0;
    for (const auto& entry : steps) EXPECT_EQ(jumpStep(entry[0]), entry[1]) << entry[0];

    runner.shortHop = 1;
    int32_t rise = 0;
    for (int32_t counter = ARC_JUMP_START; counter < -5; ++counter) rise += jumpStep(counter);
    EXPECT_EQ(jumpStep(-7), -1);
    EXPECT_EQ(jumpStep(-8), -2);
    EXPECT_EQ(rise, -8);  // exactly one cell
}

TEST(RunnerJump, StraightUpRisesTwelveHangsAndLandsInTheNineteenthFrame) {
    setUp({FLOOR}, 70, 200);
    runTrace({{"J", 70, 198, 0, 1, -9},  {"", 70, 196, 0, 1, -8}, {"", 70, 194, 0, 1, -7},
              {"", 70, 192, 0, 1, -6},   {"", 70, 191, 0, 1, -5}, {"", 70, 190, 0, 1, -4},
              {"", 70, 189, 0, 1, -3},   {"", 70, 188, 0, 1, -2}, {"", 70, 188, 0, 1, -1},
              {"", 70, 188, 0, 1, 0},    {"", 70, 188, 0, 1, 1},  {"", 70, 188, 0, 1, 2},
              {"", 70, 189, 0, 1, 3},    {"", 70, 190, 0, 1, 4},  {"", 70, 191, 0, 1, 5},
              {"", 70, 192, 0, 1, 6},    {"", 70, 194, 0, 1, 7},  {"", 70, 196, 0, 1, 8},
              {"", 70, 200, 0, 0, 0},    {"", 70, 200, 0, 0, 0}},
             [] { EXPECT_EQ(runner.animFrame, 0); });
}

TEST(RunnerJump, HoldingJumpJumpsAgainInTheFrameAfterTheLanding) {
    setUp({FLOOR}, 70, 200);
    for (int frame = 0; frame < 19; ++frame) {
        hold("J");
        playFrame();
    }
    EXPECT_EQ(runner.y, 200);
    EXPECT_EQ(runner.airborne, 0);
    hold("J");
    playFrame();
    EXPECT_EQ(runner.y, 198);
    EXPECT_EQ(runner.arcCounter, -9);
}

TEST(RunnerJump, SidewaysCoversTwentyUnitsInNineteenFrames) {
    setUp({FLOOR}, 70, 200);
    // The first frame walks one unit before the arc step takes another.
    runTrace({{"RJ", 72, 198, 1, 1, -9}, {"", 73, 196, 1, 1, -8}, {"", 74, 194, 1, 1, -7},
              {"", 75, 192, 1, 1, -6},   {"", 76, 191, 1, 1, -5}, {"", 77, 190, 1, 1, -4},
              {"", 78, 189, 1, 1, -3},   {"", 79, 188, 1, 1, -2}, {"", 80, 188, 1, 1, -1},
              {"", 81, 188, 1, 1, 0},    {"", 82, 188, 1, 1, 1},  {"", 83, 188, 1, 1, 2},
              {"", 84, 189, 1, 1, 3},    {"", 85, 190, 1, 1, 4},  {"", 86, 191, 1, 1, 5},
              {"", 87, 192, 1, 1, 6},    {"", 88, 194, 1, 1, 7},  {"", 89, 196, 1, 1, 8},
              {"", 90, 200, 1, 0, 0},    {"", 90, 200, 1, 0, 0}});
    EXPECT_EQ(runner.facing, 1);
}

TEST(RunnerJump, HopsOntoAOneCellStep) {
    // Rows 15 to 26: the step (9, 15) in front of the runner's lower body, floor under both.
    setUp({".........##.........", "#############.......", EMPTY, EMPTY, EMPTY, EMPTY, EMPTY,
           EMPTY, EMPTY, EMPTY, EMPTY, FLOOR},
          66, 120);
    runTrace({{"RJ", 67, 118, 1, 1, -9},
              {"", 68, 116, 1, 1, -8},
              {"", 69, 114, 1, 1, -7},
              {"", 70, 113, 1, 1, -6},  // the hop's shorter rise
              {"", 71, 112, 1, 0, -5},
              {"", 71, 112, 1, 0, -5}});
    EXPECT_EQ(runner.shortHop, 0);
    EXPECT_EQ(runner.bounceTimer, 0);
}

TEST(RunnerJump, StraightUpWithTheLowerBodyInAWallCellIsAHop) {
    // Stopped against a wall on its left at 8w + 6, the runner's own column holds the wall.
    // The hop rises one cell beside it, ends in mid-air and falls back, nudged left twice.
    setUp({"...#................", FLOOR}, 30, 200, 0);
    runTrace({{"J", 30, 198, 0, 1, -9},
              {"", 30, 196, 0, 1, -8},
              {"", 30, 194, 0, 1, -7},
              {"", 30, 193, 0, 1, -6},
              {"", 30, 192, 0, 1, 8},
              {"", 29, 194, 0, 1, 9},
              {"", 28, 200, 0, 0, 0}});
}

TEST(RunnerJump, AnUnfinishedHopShapesTheNextJump) {
    // A hop leaves shortHop set until it completes: a jump from a ladder rises like a hop.
    setUp({FLOOR}, 64, 200);
    runner.shortHop = 1;
    runner.onLadder = 1;
    runTrace({{"J", 64, 198, 0, 1, -9}, {"", 64, 196, 0, 1, -8}, {"", 64, 194, 0, 1, -7},
              {"", 64, 193, 0, 1, -6},
              {"", 64, 192, 0, 1, 8}});  // the hop ends in mid-air and the fall starts at once
    EXPECT_EQ(runner.shortHop, 0);
    EXPECT_EQ(runner.ladderJump, 1);
}

// A step to the side against a floor cell in the lower body row. The right probe holds the
// unit x + 6 (for x of 0 and 1, column 1), the left one the unit x + 1.
TEST(RunnerWalk, StopsOneUnitInsideAWallAndABlockedKeyLeavesFacing) {
    struct Case {
        const char* bodyRow;
        int32_t x;
        int32_t facing;
        const char* keys;
        int32_t expectX;
        int32_t expectFacing;
    };
    const Case cases[] = {
        {"..........#.........", 73, 0, "R", 74, 1},  // 8w - 6 with w = 10 is still reached
        {"..........#.........", 74, 0, "R", 74, 0},  // and not passed; facing stays left
        {"...#................", 31, 1, "L", 30, 0},  // 8w + 6 with w = 3
        {"...#................", 30, 1, "L", 30, 1},
        {".#..................", 0, 0, "R", 0, 0},    // column 1 blocks at x = 0 and 1
        {".#..................", 1, 0, "R", 1, 0},
        {"#...................", 1, 0, "R", 2, 1},    // a wall in column 0 does not
        {EMPTY, 152, 0, "R", 152, 1},                 // the right edge
        {EMPTY, 0, 1, "L", 0, 0},                     // the left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bodyRow << " x " << c.x << " " << c.keys);
        setUp({c.bodyRow, FLOOR}, c.x, 200, c.facing);
        hold(c.keys);
        playFrame();
        EXPECT_EQ(runner.x, c.expectX);
        EXPECT_EQ(runner.facing, c.expectFacing);
        EXPECT_EQ(runner.y, 200);
    }
}

TEST(RunnerWalk, LadderNeedsAColumnStartAndTheTopEndsTheClimb) {
    // A ladder from row 20 down through the floor of row 22 to the ground.
    std::vector<const char*> rows = {"........H...........", "........H...........",
                                     "########H###########", "........H...........",
                                     "........H...........", "........H...........", FLOOR};
    // On the ladder at a rung level with no floor beside the feet: no walking off.
    setUp(rows, 64, 184);
    runner.onLadder = 1;
    hold("R");
    playFrame();
    EXPECT_EQ(runner.x, 64);

    setUp(rows, 66, 200);
    hold("U");
    playFrame();
    EXPECT_EQ(runner.y, 200);  // not at a column start: no climb
    hold("L");
    playFrame();
    hold("L");
    playFrame();
    ASSERT_EQ(runner.x, 64);
    for (int32_t step = 1; step <= 16; ++step) {
        hold("U");
        playFrame();
        EXPECT_EQ(runner.y, 200 - 2 * step);
        EXPECT_EQ(runner.onLadder, 1);
    }
    // The top cell is in row 20: the climb ends at 8 * (20 + 1), standing on row 22.
    hold("U");
    playFrame();
    EXPECT_EQ(runner.y, 168);
    EXPECT_EQ(runner.onLadder, 1);
    EXPECT_EQ(runner.animFrame, 0);
    // The floor beside the ladder at foot level lets the runner walk off.
    hold("R");
    playFrame();
    EXPECT_EQ(runner.x, 65);
    EXPECT_EQ(runner.onLadder, 0);
    EXPECT_EQ(runner.y, 168);
    EXPECT_EQ(runner.airborne, 0);
}

TEST(RunnerClimb, GrabbingALadderFromTheArcLeavesAnEvenY) {
    // A ladder in column 8 from row 15 to row 22, well over the runner's head.
    std::vector<const char*> rows = {"........H...........", "........H...........",
                                     "........H...........", "........H...........",
                                     "........H...........", "........H...........",
                                     "........H...........", "........H...........",
                                     EMPTY, EMPTY, EMPTY, FLOOR};
    setUp(rows, 64, 200);
    runTrace({{"J", 64, 198, 0, 1, -9},
              {"", 64, 196, 0, 1, -8},
              {"", 64, 194, 0, 1, -7},
              {"", 64, 192, 0, 1, -6},
              {"", 64, 191, 0, 1, -5},
              {"U", 64, 188, 0, 0, -5},  // from 191 three units up, not two
              {"", 64, 188, 0, 0, -5}});
    EXPECT_EQ(runner.onLadder, 1);
    EXPECT_EQ(runner.animFrame, 0);
    hold("U");
    playFrame();
    EXPECT_EQ(runner.y, 186);

    // Up with jump and a side key relaunches from where the runner is instead.
    setUp(rows, 64, 200);
    runTrace({{"J", 64, 198, 0, 1, -9},
              {"", 64, 196, 0, 1, -8},
              {"", 64, 194, 0, 1, -7},
              {"", 64, 192, 0, 1, -6},
              {"", 64, 191, 0, 1, -5},
              {"URJ", 65, 189, 1, 1, -9},
              {"", 66, 187, 1, 1, -8}});
    EXPECT_EQ(runner.onLadder, 0);
    EXPECT_EQ(runner.facing, 1);
}

TEST(RunnerClimb, GrabFromTheAirUpOrDown) {
    struct Case {
        int32_t y;
        const char* keys;
        int32_t expectY;
    };
    const Case cases[] = {
        {191, "U", 188},  // odd: one unit further up
        {192, "U", 190},
        {189, "D", 190},  // odd: one unit less down
        {190, "D", 192},
        {100, "UJ", 98},  // jump alone held: still a grab
        // Above the playfield the remainder of an odd y is -1, not 1: the grab keeps it odd.
        // The ladder cell found is row 0, as -3 / 8 is 0.
        {-3, "U", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " " << c.keys);
        std::vector<const char*> rows(PLAYFIELD_ROWS - 1, "........H...........");
        rows.push_back(FLOOR);
        setUp(rows, 64, c.y);
        runner.airborne = 1;
        runner.arcCounter = 9;
        hold(c.keys);
        playFrame();
        EXPECT_EQ(runner.y, c.expectY);
        EXPECT_EQ(runner.onLadder, 1);
        EXPECT_EQ(runner.airborne, 0);
        EXPECT_EQ(runner.arcCounter, 9);
    }
}

TEST(RunnerClimb, DownGrabsUnlessUpJumpAndASideKeyRelaunch) {
    // The down relaunch needs up as well; with down alone the runner grabs and climbs down.
    std::vector<const char*> rows = {"........H...........", "........H...........", FLOOR};
    setUp(rows, 64, 184);
    runner.airborne = 1;
    runner.arcCounter = 12;
    hold("DRJ");
    playFrame();
    EXPECT_EQ(runner.y, 186);
    EXPECT_EQ(runner.onLadder, 1);

    // The ladder top just under the feet: the relaunch on the way down.
    setUp(rows, 64, 190);
    runner.airborne = 1;
    runner.arcCounter = 12;
    runner.ladderJump = 1;
    hold("UDRJ");
    playFrame();
    EXPECT_EQ(runner.arcCounter, -9);
    EXPECT_EQ(runner.vx, 1);
    EXPECT_EQ(runner.x, 65);
    EXPECT_EQ(runner.y, 188);
    EXPECT_EQ(runner.onLadder, 0);
    EXPECT_EQ(runner.ladderJump, 1);  // this relaunch leaves it
    // and so the picture is held at frame 0 before each move: it shows 1 and does not cycle.
    EXPECT_EQ(runner.animFrame, 1);
    for (int frame = 0; frame < 3; ++frame) {
        hold("");
        playFrame();
        EXPECT_EQ(runner.animFrame, 1);
    }
}

TEST(RunnerFall, OffAnEdgeLandsOnTheRowBelowOrTheGround) {
    // The floor of row 24 ends in column 8.
    setUp({"#########...........", ".........###########", FLOOR}, 68, 184);
    runTrace({{"R", 69, 184, 0, 1, 8}, {"", 70, 186, 0, 1, 9}, {"", 71, 192, 0, 0, 0}});
    EXPECT_EQ(runner.nudge, 0);

    setUp({"#########...........", EMPTY, FLOOR}, 68, 184);
    hold("R");
    playFrame();
    EXPECT_EQ(runner.nudge, 2);
    EXPECT_EQ(runner.facing, 1);
    runTrace({{"", 70, 186, 0, 1, 9},
              {"", 71, 188, 0, 1, 10},
              {"", 71, 191, 0, 1, 11},
              {"", 71, 194, 0, 1, 12},
              {"", 71, 200, 0, 0, 0}});
}

TEST(RunnerFall, AtOffsetFourFallsAndLandsInTheSameFrame) {
    // Walking in from the left, the runner reaches x = 68 (offset 4) over the edge: the fall
    // test fires for the empty column 9, the landing test finds its own column's floor and
    // lands it at once, one unit further on with right held. The nudge stays pending.
    setUp({"#########...........", ".........###########", FLOOR}, 67, 184);
    runTrace({{"R", 69, 184, 0, 0, 0}});
    EXPECT_EQ(runner.nudge, 2);
    runTrace({{"R", 70, 184, 0, 1, 8}, {"R", 71, 186, 0, 1, 9}, {"R", 73, 192, 0, 0, 0}});

    // Standing there without keys it falls and lands every frame and stays put.
    setUp({"#########...........", EMPTY, FLOOR}, 68, 184);
    runTrace({{"", 68, 184, 0, 0, 0}, {"", 68, 184, 0, 0, 0}});

    // The mirror case: its own column is empty and the next one holds it. Facing left, the
    // fall leaves a nudge of -2 pending.
    setUp({".........###########", EMPTY, FLOOR}, 69, 184, 1);
    runTrace({{"L", 67, 184, 0, 0, 0}});
    EXPECT_EQ(runner.nudge, -2);
    setUp({".........###########", EMPTY, FLOOR}, 68, 184, 0);
    runTrace({{"", 68, 184, 0, 0, 0}});
    EXPECT_EQ(runner.nudge, -2);
}

TEST(RunnerLanding, AtOffsetFourWithLeftHeldBothFeetLandAndMoveTwoUnits) {
    // The first landing moves the runner to offset 3, where the own-column test lands it again.
    setUp({FLOOR}, 68, 200);
    hold("J");
    playFrame();
    for (int frame = 2; frame <= 18; ++frame) {
        hold("");
        playFrame();
    }
    runTrace({{"L", 66, 200, 0, 0, 0}});
    // With right held the first landing takes it to offset 5 and the second test misses.
    setUp({FLOOR}, 68, 200);
    hold("J");
    playFrame();
    for (int frame = 2; frame <= 18; ++frame) {
        hold("");
        playFrame();
    }
    runTrace({{"R", 69, 200, 0, 0, 0}});
}

TEST(RunnerFall, JumpHeldOrALadderTopUnderTheFeetKeepsTheRunnerUp) {
    setUp({"#########H..........", EMPTY, FLOOR}, 72, 184);
    runTrace({{"", 72, 184, 0, 0, 0}});  // the ladder top holds it
    // Grounded between rows over nothing (as a hop from an odd height leaves it): no footing
    // for a jump, and with jump held no fall either.
    setUp({EMPTY, EMPTY, FLOOR}, 72, 187);
    runTrace({{"J", 72, 187, 0, 0, 0}, {"J", 72, 187, 0, 0, 0}, {"", 72, 187, 0, 1, 8}});
}

TEST(RunnerEdges, ArcsReflectAtBothScreenEdges) {
    setUp({FLOOR}, 150, 200);
    runTrace({{"RJ", 152, 198, 1, 1, -9}, {"", 151, 196, -1, 1, -8}, {"", 150, 194, -1, 1, -7}});
    setUp({FLOOR}, 1, 200);
    runTrace({{"LJ", 1, 198, 1, 1, -9}, {"", 2, 196, 1, 1, -8}});
    EXPECT_EQ(runner.facing, 0);
}

TEST(RunnerEdges, AFallsNudgePassesTheEdgeForOneFrame) {
    // Placed over nothing at the right edge facing right: the nudge takes it to 153, the next
    // arc step reflects it to 151 and the last unit of the nudge brings it back to 152.
    setUp({EMPTY, EMPTY, FLOOR}, 152, 184, 1);
    runTrace({{"", 152, 184, 0, 1, 8},
              {"", 153, 186, 0, 1, 9},
              {"", 152, 188, -1, 1, 10},
              {"", 151, 191, -1, 1, 11},
              {"", 150, 194, -1, 1, 12},
              {"", 149, 200, -1, 0, 0}});
    // The same on the left: -1 for a frame, reflected to 1, nudged to 0.
    setUp({EMPTY, EMPTY, FLOOR}, 0, 184, 0);
    runTrace({{"", 0, 184, 0, 1, 8},
              {"", -1, 186, 0, 1, 9},
              {"", 0, 188, 1, 1, 10},
              {"", 1, 191, 1, 1, 11},
              {"", 2, 194, 1, 1, 12},
              {"", 3, 200, 1, 0, 0}});
}

TEST(RunnerArc, WallsTurnTheArcBackOnceItStopsRising) {
    struct Case {
        int32_t x, vx, arcCounter;
        int32_t wallColumn, wallRow;
        int32_t expectX, expectVx;
    };
    // From y = 188; the body row after the step is 23.
    const Case cases[] = {
        {64, 1, -2, 9, 23, 65, -1},  // counter -1 after the step: tested
        {64, 1, -3, 9, 23, 65, 1},   // still rising: not tested
        {64, 1, 7, 9, 24, 65, -1},   // from counter 8 the rows beside count
        {64, 1, 7, 9, 22, 65, -1},
        {64, 1, 6, 9, 24, 65, 1},    // counter 7: the body row only
        {72, -1, -2, 8, 23, 71, 1},
        {65, 1, -2, 10, 23, 66, 1},  // offset 2: no test
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " counter " << c.arcCounter << " wall "
                                        << c.wallColumn << "," << c.wallRow);
        setUp({FLOOR}, c.x, 188);
        setTile(c.wallColumn, c.wallRow, TILE_FLOOR);
        runner.airborne = 1;
        runner.vx = c.vx;
        runner.arcCounter = c.arcCounter;
        hold("");
        updateRunner();
        EXPECT_EQ(runner.x, c.expectX);
        EXPECT_EQ(runner.vx, c.expectVx);
        EXPECT_EQ(runner.airborne, 1);
    }
}

TEST(RunnerArc, BounceTimerTurnsALeftJumpAfterFourteenFrames) {
    // A one-cell block two columns to the left of where the jump starts, none right beside.
    setUp({"......#.............", FLOOR}, 65, 200, 1);
    runTrace({{"LJ", 63, 198, -1, 1, -9}, {"", 62, 196, -1, 1, -8}, {"", 61, 194, -1, 1, -7},
              {"", 60, 192, -1, 1, -6},   {"", 59, 191, -1, 1, -5}, {"", 58, 190, -1, 1, -4},
              {"", 57, 189, -1, 1, -3},   {"", 56, 188, -1, 1, -2}, {"", 55, 188, -1, 1, -1},
              {"", 54, 188, -1, 1, 0},    {"", 53, 188, -1, 1, 1},  {"", 52, 188, -1, 1, 2},
              {"", 51, 189, -1, 1, 3},
              {"", 50, 192, 1, 0, 0}});  // turned, and landed on the block
    EXPECT_EQ(runner.bounceTimer, 0);

    // Off a ladder between rungs the same block sets no timer.
    setUp({"........H...........", "......#.H...........", "........H...........", FLOOR}, 64,
          196);
    runner.onLadder = 1;
    hold("LJ");
    playFrame();
    EXPECT_EQ(runner.bounceTimer, 0);
    EXPECT_EQ(runner.onLadder, 0);
    EXPECT_EQ(runner.airborne, 1);
    EXPECT_EQ(runner.vx, -1);
}

TEST(RunnerArc, BounceTimerTurnsARightJumpAfterThirteenFrames) {
    // A block three columns on from (x - 2) / 8, none in the column before it.
    setUp({"...........#........", FLOOR}, 65, 200, 1);
    hold("RJ");
    playFrame();
    EXPECT_EQ(runner.bounceTimer, 12);
    for (int frame = 2; frame <= 12; ++frame) {
        hold("");
        playFrame();
    }
    EXPECT_EQ(runner.x, 78);
    EXPECT_EQ(runner.vx, 1);
    hold("");
    playFrame();
    EXPECT_EQ(runner.x, 79);
    EXPECT_EQ(runner.vx, -1);
    for (int frame = 14; frame <= 19; ++frame) {
        hold("");
        playFrame();
    }
    EXPECT_EQ(runner.x, 73);
    EXPECT_EQ(runner.y, 200);
    EXPECT_EQ(runner.airborne, 0);
}

TEST(RunnerArc, BounceTimerOutlivesTheLandingAndTurnsTheNextJump) {
    setUp({FLOOR}, 70, 200);
    runner.bounceTimer = 3;
    runner.vx = 0;
    hold("");
    playFrame();
    hold("RJ");
    playFrame();
    EXPECT_EQ(runner.vx, 1);
    EXPECT_EQ(runner.bounceTimer, 1);
    hold("");
    playFrame();
    EXPECT_EQ(runner.vx, -1);
}

TEST(RunnerLanding, AboveThePlayfieldTheSnapUsesTheTruncatingDivision) {
    // An arc at y = -3 over a floor in row 1: (-3 + 1 + 1) / 8 + 1 probes row 1, and the snap
    // 8 * (-3 / 8) + 8 puts the runner at y = 8.
    setUp({FLOOR}, 64, -4);
    setTile(8, 1, TILE_FLOOR);
    runner.airborne = 1;
    runner.arcCounter = 2;
    hold("");
    updateRunner();
    EXPECT_EQ(runner.airborne, 0);
    EXPECT_EQ(runner.y, 8);
}

TEST(RunnerDeath, FallingOutAndRidingToTheTop) {
    struct Case {
        int32_t y, onLift, jump;
        GameState before, after;
    };
    const Case cases[] = {
        {213, 0, 0, STATE_PLAYING, STATE_PLAYING},
        {214, 0, 0, STATE_PLAYING, STATE_LIFE_LOST},
        {214, 0, 0, STATE_LEVEL_DONE, STATE_LEVEL_DONE},
        {5, 1, 0, STATE_PLAYING, STATE_LIFE_LOST},
        {-20, 1, 0, STATE_PLAYING, STATE_LIFE_LOST},
        {6, 1, 0, STATE_PLAYING, STATE_PLAYING},
        {5, 1, 1, STATE_PLAYING, STATE_PLAYING},
        {5, 0, 0, STATE_PLAYING, STATE_PLAYING},
        {5, 1, 0, STATE_LEVEL_DONE, STATE_LEVEL_DONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " onLift " << c.onLift << " jump "
                                        << c.jump << " state " << c.before);
        runner.y = c.y;
        runner.onLift = c.onLift;
        controls.jump = c.jump;
        gameState = c.before;
        checkRunnerDeath();
        EXPECT_EQ(gameState, c.after);
    }
}

TEST(RunnerDeath, FallingThroughAGapInTheBottomRow) {
    setUp({"########...#########"}, 64, 200);
    runTrace({{"", 64, 200, 0, 1, 8},
              {"", 65, 202, 0, 1, 9},
              {"", 66, 204, 0, 1, 10},
              {"", 66, 207, 0, 1, 11},
              {"", 66, 210, 0, 1, 12},
              {"", 66, 213, 0, 1, 13}});
    EXPECT_EQ(gameState, STATE_PLAYING);
    hold("");
    playFrame();
    EXPECT_EQ(runner.y, 216);
    EXPECT_EQ(gameState, STATE_LIFE_LOST);
}

TEST(RunnerAnimation, WalkingCyclesAndStandingShowsFrameZero) {
    setUp({FLOOR}, 40, 200);
    const int32_t expected[] = {1, 2, 3, 0, 1};
    for (int32_t frame : expected) {
        hold("R");
        playFrame();
        EXPECT_EQ(runner.animFrame, frame);
    }
    hold("");
    playFrame();
    EXPECT_EQ(runner.animFrame, 0);
}

TEST(RunnerCues, WalkingSound) {
    loadTestChunks();
    setUp({FLOOR}, 70, 200);

    hold("R");
    playFrame();
    EXPECT_TRUE(isCuePlaying(CUE_WALK));
    hold("");
    playFrame();  // no walking step: stopped
    EXPECT_FALSE(isCuePlaying(CUE_WALK));

    // With jump held a step starts no walking sound.
    setUp({FLOOR}, 70, 200);
    hold("RJ");
    playFrame();
    EXPECT_FALSE(isCuePlaying(CUE_WALK));
    EXPECT_TRUE(isCuePlaying(CUE_JUMP));

    // But a walking sound already playing is not cut off by the jump key alone.
    setUp({FLOOR}, 70, 200);
    hold("R");
    playFrame();
    hold("RJ");
    playFrame();
    EXPECT_TRUE(isCuePlaying(CUE_WALK));

    // Pressing against the right edge starts and stops it in the same frame.
    setUp({FLOOR}, 152, 200, 0);
    hold("R");
    playFrame();
    EXPECT_FALSE(isCuePlaying(CUE_WALK));
    EXPECT_EQ(runner.facing, 1);
}

TEST(RunnerCues, BothSideKeysHeldWalkOnTheSpot) {
    loadTestChunks();
    setUp({FLOOR}, 70, 200);
    for (int frame = 0; frame < 3; ++frame) {
        hold("LR");
        playFrame();
        EXPECT_EQ(runner.x, 70);
        EXPECT_EQ(runner.facing, 0);
        EXPECT_EQ(runner.animFrame, 0);
        EXPECT_TRUE(isCuePlaying(CUE_WALK));
    }
}

TEST(RunnerCues, JumpFallAndClimbSounds) {
    loadTestChunks();
    setUp({FLOOR}, 70, 200);
    hold("J");
    playFrame();
    EXPECT_TRUE(isCuePlaying(CUE_JUMP));
    for (int frame = 2; frame <= 19; ++frame) {
        hold("");
        playFrame();
    }
    ASSERT_EQ(runner.airborne, 0);
    EXPECT_FALSE(isCuePlaying(CUE_JUMP));  // stopped on landing

    setUp({"#########...........", ".........###########", FLOOR}, 68, 184);
    hold("R");
    playFrame();
    EXPECT_TRUE(isCuePlaying(CUE_FALL));
    hold("");
    playFrame();
    EXPECT_TRUE(isCuePlaying(CUE_FALL));
    hold("");
    playFrame();
    ASSERT_EQ(runner.airborne, 0);
    EXPECT_FALSE(isCuePlaying(CUE_FALL));

    // A climb step stops the jump sound; a frame without one stops the climbing sound.
    std::vector<const char*> rows(PLAYFIELD_ROWS - 1, "........H...........");
    rows.push_back(FLOOR);
    setUp(rows, 64, 150);
    runner.airborne = 1;
    runner.arcCounter = 3;
    playCue(CUE_JUMP);
    hold("U");
    playFrame();
    EXPECT_FALSE(isCuePlaying(CUE_JUMP));
    EXPECT_TRUE(isCuePlaying(CUE_CLIMB));
    hold("U");
    playFrame();
    EXPECT_TRUE(isCuePlaying(CUE_CLIMB));
    hold("");
    playFrame();
    EXPECT_FALSE(isCuePlaying(CUE_CLIMB));
}

TEST(RunnerDrawing, PicturesForEveryModeAndFrame) {
    openTestScreen();
    // Each picture of the sheet in a colour of its own.
    struct Band {
        int32_t sourceY, height;
        Uint8 colour;
    };
    const Band bands[] = {{0, 16, 10},  {16, 16, 20},  {32, 16, 30},  {48, 16, 40}, {64, 16, 50},
                          {80, 16, 60}, {96, 18, 70}, {114, 18, 80}, {132, 18, 90}};
    assets.runnerSheet = makeSheet(16, 150, 0);
    for (const Band& band : bands) {
        fillSheet(assets.runnerSheet, 0, band.sourceY, 16, band.height, band.colour);
    }

    struct Case {
        int32_t onLadder, facing, animFrame;
        Uint8 colour;
        int32_t yOffset, height;
    };
    const Case cases[] = {
        {0, 1, 0, 10, 23, 16}, {0, 1, 1, 20, 23, 16}, {0, 1, 2, 10, 23, 16},
        {0, 1, 3, 30, 23, 16}, {0, 0, 0, 40, 23, 16}, {0, 0, 1, 50, 23, 16},
        {0, 0, 2, 40, 23, 16}, {0, 0, 3, 60, 23, 16}, {1, 1, 0, 70, 24, 18},
        {1, 0, 1, 80, 24, 18}, {1, 1, 2, 70, 24, 18}, {1, 0, 3, 90, 24, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ladder " << c.onLadder << " facing " << c.facing
                                        << " frame " << c.animFrame);
        SDL_FillRect(assets.screen, nullptr, 0);
        runner.x = 40;
        runner.y = 100;
        runner.onLadder = c.onLadder;
        runner.facing = c.facing;
        runner.animFrame = c.animFrame;
        drawRunner();
        int top = static_cast<int>((100 + c.yOffset) * 937 / 1000);
        EXPECT_EQ(screenPixel(80, top), c.colour);
        EXPECT_EQ(screenPixel(95, top + c.height - 1), c.colour);
        EXPECT_EQ(screenPixel(80, top - 1), 0);
        EXPECT_EQ(screenPixel(96, top), 0);
        EXPECT_EQ(screenPixel(80, top + c.height), 0);
    }
}

namespace {

// Counts the times the jump sound was stopped or cut off by a new start while it played.
std::atomic<int> jumpCutOffs(0);
const int JUMP_CHANNEL = 3;
void countCutOff(int channel) {
    if (channel == JUMP_CHANNEL) ++jumpCutOffs;
}

}  // namespace

TEST(RunnerCues, JumpSoundStartsOnceAJumpAndAgainAtAnUpRelaunch) {
    loadTestChunks();
    Mix_ChannelFinished(countCutOff);
    setUp({FLOOR}, 70, 200);
    hold("J");
    playFrame();
    ASSERT_TRUE(isCuePlaying(CUE_JUMP));
    // Jump held in the air does not start the sound again.
    jumpCutOffs = 0;
    for (int frame = 0; frame < 5; ++frame) {
        hold("J");
        playFrame();
    }
    EXPECT_EQ(jumpCutOffs, 0);
    EXPECT_TRUE(isCuePlaying(CUE_JUMP));

    // Passing a ladder with up, jump and a side key: a new arc and the sound again.
    std::vector<const char*> rows(PLAYFIELD_ROWS - 1, "........H...........");
    rows.push_back(FLOOR);
    setUp(rows, 64, 150);
    runner.airborne = 1;
    runner.arcCounter = 3;
    haltCue(CUE_JUMP);
    hold("URJ");
    playFrame();
    EXPECT_EQ(runner.arcCounter, -9);
    EXPECT_TRUE(isCuePlaying(CUE_JUMP));

    // Over a ladder top with down as well: the same new arc, silently.
    rows.assign(PLAYFIELD_ROWS - 3, "....................");
    rows.push_back("........H...........");
    rows.push_back("........H...........");
    rows.push_back(FLOOR);
    setUp(rows, 64, 190);
    runner.airborne = 1;
    runner.arcCounter = 12;
    haltCue(CUE_JUMP);
    hold("UDRJ");
    playFrame();
    EXPECT_EQ(runner.arcCounter, -9);
    EXPECT_FALSE(isCuePlaying(CUE_JUMP));
    Mix_ChannelFinished(nullptr);
}

// A hop begun between rows: off a ladder whose foot lies in a floor (the lower body row holds
// floor, so a jump to the side is a hop), or straight up with the hop flag left over from a
// hop cut short. It ends with the feet sunk into the cell they reach; where that cell holds the
// runner up (floor, or a ladder top) it settles onto the cell's top and can walk and jump from
// the next frame on. Over nothing it stays where the hop ended and falls from there.
TEST(RunnerJump, AHopBegunBetweenRowsSettlesOntoTheCellUnderItsFeet) {
    struct Case {
        const char* what;
        const char* footRow;  // row 23, under the ladder of rows 21 and 22 in column 8
        int32_t shortHop;
        std::vector<Step> steps;
    } cases[] = {
        {"onto a floor",
         "####################",
         0,
         {{"LJ", 63, 188, -1, 1, -9},
          {"", 62, 186, -1, 1, -8},
          {"", 61, 184, -1, 1, -7},
          {"", 60, 183, -1, 1, -6},
          {"", 59, 176, -1, 0, -5},  // sunk 6 units at 182: up onto the floor's top
          {"L", 58, 176, -1, 0, -5},
          {"L", 57, 176, -1, 0, -5}}},
        {"onto a floor, jump held: it jumps again once settled",
         "####################",
         0,
         {{"LJ", 63, 188, -1, 1, -9},
          {"LJ", 62, 186, -1, 1, -8},
          {"LJ", 61, 184, -1, 1, -7},
          {"LJ", 60, 183, -1, 1, -6},
          {"LJ", 59, 176, -1, 0, -5},
          {"LJ", 57, 174, -1, 1, -9}}},
        {"onto a ladder top",
         "#######H############",
         0,
         {{"LJ", 63, 188, -1, 1, -9},
          {"", 62, 186, -1, 1, -8},
          {"", 61, 184, -1, 1, -7},
          {"", 60, 183, -1, 1, -6},
          {"", 59, 176, -1, 0, -5},
          {"L", 58, 176, -1, 0, -5}}},
        {"over nothing: the fall starts where the hop ended",
         "........#...........",
         0,
         {{"LJ", 63, 188, -1, 1, -9},
          {"", 62, 186, -1, 1, -8},
          {"", 61, 184, -1, 1, -7},
          {"", 60, 183, -1, 1, -6},
          {"", 59, 182, 0, 1, 8},
          {"", 58, 184, 0, 1, 9}}},
        {"straight up with a hop left over",
         "####################",
         1,
         {{"J", 64, 188, 0, 1, -9},
          {"", 64, 186, 0, 1, -8},
          {"", 64, 184, 0, 1, -7},
          {"", 64, 183, 0, 1, -6},
          {"", 64, 176, 0, 0, -5},
          {"R", 65, 176, 0, 0, -5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUp({"........H...........", "........H...........", c.footRow, EMPTY, EMPTY, FLOOR},
              64, 190);
        runner.onLadder = 1;
        runner.shortHop = c.shortHop;
        runTrace(c.steps);
        EXPECT_EQ(runner.shortHop, 0);
    }
}
