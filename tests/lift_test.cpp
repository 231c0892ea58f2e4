// The lift: the catch window and range, the second platform, riding to the top, the shaft
// always catching a faller, and the two platforms on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "actors/lift.h"
#include "actors/runner.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "tests/support.h"
#include "world/pickups.h"

namespace {

// Level 3 (lift column 12, shaft columns 11 and 12) on a bare floor with the shaft open.
void setUpShaft(int32_t x, int32_t y) {
    const char* const rows[] = {"###########..#######"};
    loadRows(rows, 1);
    setUpPlay(3, true);
    runner.x = x;
    runner.y = y;
}

}  // namespace

TEST(LiftRide, CatchRangeIsStrictlyInsideTheShaftAndTheWindowFollowsTheArc) {
    struct Case {
        int32_t x, y, arcCounter;
        int32_t expectOnLift, expectY;
    };
    // The first platform at 225 (riding height 209), the second at 145 (riding height 129).
    const Case cases[] = {
        {88, 209, 0, 0, 209},  {89, 209, 0, 1, 209},  {95, 209, 0, 1, 209},
        {96, 209, 0, 0, 209},  {92, 208, 0, 0, 208},  {92, 213, 0, 1, 209},
        {92, 214, 0, 0, 214},  {92, 214, 18, 1, 209},  // a full-speed fall widens it to 5
        {92, 215, 18, 0, 215}, {92, 213, -10, 1, 209},  // a rising arc still gives 4
        {92, 131, 0, 1, 129},  {92, 134, 0, 0, 134},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y << " counter "
                                        << c.arcCounter);
        setUpShaft(c.x, c.y);
        runner.arcCounter = c.arcCounter;
        runner.airborne = 1;
        runner.onLift = 1;
        rideLift();
        EXPECT_EQ(runner.onLift, c.expectOnLift);
        EXPECT_EQ(runner.y, c.expectY);
        EXPECT_EQ(runner.airborne, c.expectOnLift ? 0 : 1);
        EXPECT_EQ(runner.arcCounter, c.arcCounter);  // a catch leaves the arc as it was
    }
}

TEST(LiftRide, SecondPlatformWrapsInTheCycle) {
    const int32_t cases[][2] = {{79, 225}, {80, 0}, {225, 145}, {0, 146}};
    for (const auto& c : cases) {
        setUpShaft(40, 200);
        lift.y = c[0];
        rideLift();
        EXPECT_EQ(lift.y2, c[1]) << "lift.y " << c[0];
    }
    // Without a lift the check only lets go of the runner.
    setUpShaft(92, 209);
    lift.column = 0;
    lift.y2 = 77;
    runner.onLift = 1;
    rideLift();
    EXPECT_EQ(runner.onLift, 0);
    EXPECT_EQ(lift.y2, 77);
}

TEST(LiftMove, RisesOneUnitAndStartsAgainAtTheBottom) {
    lift.y = 1;
    moveLift();
    EXPECT_EQ(lift.y, 0);
    moveLift();
    EXPECT_EQ(lift.y, 225);
    lift.y = 225;
    for (int frame = 0; frame < 226; ++frame) moveLift();
    EXPECT_EQ(lift.y, 225);
}

TEST(LiftRide, RiderIsCarriedToTheTopAndLostThere) {
    setUpShaft(92, 209);
    for (int32_t frame = 1; frame <= 205; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        releaseControls();
        playFrame();
        ASSERT_EQ(runner.y, 210 - frame);
        ASSERT_EQ(runner.onLift, 1);
        ASSERT_EQ(runner.x, 92);
        ASSERT_EQ(gameState, frame < 205 ? STATE_PLAYING : STATE_LIFE_LOST);
    }
    EXPECT_EQ(runner.y, 5);
}

TEST(LiftRide, HoldingJumpTheRiderSurvivesTheTopAndGoesAboveIt) {
    setUpShaft(92, 209);
    int32_t highest = runner.y;
    for (int32_t frame = 1; frame <= 2 * 226; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        releaseControls();
        controls.jump = 1;
        playFrame();
        highest = std::min(highest, runner.y);
        ASSERT_EQ(gameState, STATE_PLAYING);
        ASSERT_LE(runner.y, FALL_OUT_Y);
    }
    EXPECT_LT(highest, 0);
}

TEST(LiftRide, AFallDownTheShaftIsAlwaysCaught) {
    // Whatever the fall speed, between two checks the gap to the riding height shrinks by the
    // fall step plus the platform's one unit, never by more than the window.
    const int32_t counters[] = {8, 10, 14, 18, 40};
    for (int32_t counter : counters) {
        for (int32_t gap = 1; gap <= 40; ++gap) {
            SCOPED_TRACE(testing::Message() << "counter " << counter << " gap " << gap);
            setUpShaft(92, 0);
            lift.y = 150;
            runner.y = lift.y - 16 - gap;
            runner.airborne = 1;
            runner.arcCounter = counter;
            int32_t frames = 0;
            while (runner.onLift == 0 && frames < 60) {
                releaseControls();
                playFrame();
                ++frames;
            }
            ASSERT_EQ(runner.onLift, 1);
            // Caught at the riding height of the platform before this frame's move.
            EXPECT_EQ(runner.y, lift.y + 1 - 16);
            EXPECT_EQ(gameState, STATE_PLAYING);
        }
    }
}

TEST(LiftDraw, BothPlatformsAndTheSecondShowsSeventyNineAbove) {
    openTestScreen();
    assets.numbersSheet = makeSheet(80, 30, 0);
    fillSheet(assets.numbersSheet, 56, 18, 20, 4, 200);
    setUpShaft(40, 200);
    lift.y = 150;
    rideLift();  // y2 = 70
    moveLift();  // y = 149: the first platform is drawn after its move, the second is not
    SDL_FillRect(assets.screen, nullptr, 0);
    drawLift();
    // Logical (91, 175) and (91, 96): screen x 182 to 201, lines 163 to 166 and 89 to 92.
    const int lines[] = {163, 89};
    for (int line : lines) EXPECT_TRUE(pictureAt(182, line, 20, 4, 200));

    // A level without a lift draws nothing.
    SDL_FillRect(assets.screen, nullptr, 0);
    lift.column = 0;
    drawLift();
    EXPECT_EQ(screenPixel(182, 163), 0);
    EXPECT_EQ(screenPixel(182, 89), 0);
}
