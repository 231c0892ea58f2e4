// The flyer: its steering with ties, speed limit and bounces, its pace, the cage, contact with
// the runner, the wing beat and the pictures drawn.
#include <gtest/gtest.h>

#include "actors/flyer.h"
#include "actors/runner.h"
#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/game.h"
#include "tests/support.h"
#include "world/reset.h"

TEST(FlyerSteering, PullTiesSpeedLimitAndBounces) {
    struct Case {
        const char* name;
        Flyer before;  // caged, facing, x, y, animCounter, vx, vy
        int32_t rx, ry;
        int32_t facing, x, y, vx, vy;
    };
    const Case cases[] = {
        // Pulled to 6, held at 5: past the edge, back by the velocity.
        {"bounce off the right and bottom edges", {0, 1, 140, 186, 0, 5, 5}, 150, 200,
         0, 135, 181, -5, -5},
        {"bounce off the left and top edges", {0, 0, 2, 2, 0, -3, -3}, 0, 0,
         1, 6, 6, 4, 4},
        {"the edges themselves are inside", {0, 1, 139, 185, 0, 4, 4}, 150, 200,
         0, 144, 190, 5, 5},
        {"the top left corner itself is inside", {0, 0, 4, 4, 0, -3, -3}, 0, 0,
         1, 0, 0, -4, -4},
        {"held at -5", {0, 0, 100, 100, 0, -5, -5}, 0, 0,
         1, 95, 95, -5, -5},
        // runner x + 4 == flyer x + 8 and runner y + 8 == flyer y + 12.
        {"a tie pulls left and up", {0, 0, 100, 100, 0, 0, 0}, 104, 104,
         1, 99, 99, -1, -1},
        {"one unit past the tie pulls right and down", {0, 1, 100, 100, 0, 0, 0}, 105, 105,
         0, 101, 101, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpPlay(8);
        flyer = c.before;
        runner.x = c.rx;
        runner.y = c.ry;
        updateFlyer();
        EXPECT_EQ(flyer.facing, c.facing);
        EXPECT_EQ(flyer.x, c.x);
        EXPECT_EQ(flyer.y, c.y);
        EXPECT_EQ(flyer.vx, c.vx);
        EXPECT_EQ(flyer.vy, c.vy);
        EXPECT_EQ(flyer.caged, 0);
    }
}

TEST(FlyerSteering, SteersOnEveryTenthFreeFrame) {
    setUpPlay(8);
    runner.x = 150;
    runner.y = 200;
    flyerFrameCounter = 7;  // left over from earlier levels
    // x after each frame: the count 10 steers to vx 1, the count 20 to vx 2.
    const int32_t xs[] = {4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7, 7};
    int frame = 0;
    for (int32_t want : xs) {
        updateFlyer();
        EXPECT_EQ(flyer.x, want) << "frame " << frame++;
    }
    EXPECT_EQ(flyerFrameCounter, 22);
}

TEST(FlyerCage, CagedLevelsNeverMoveNorHurtButFlap) {
    for (int32_t cagedLevel : {0, 7}) {
        SCOPED_TRACE(testing::Message() << "level " << cagedLevel);
        setUpPlay(cagedLevel);
        flyer.vx = 3;
        flyer.vy = -2;
        runner.x = flyer.x;  // right on the cage
        runner.y = flyer.y;
        for (int frame = 0; frame < 30; ++frame) {
            updateFlyer();
            checkFlyerContact();
            advanceFlyerAnimation();
            EXPECT_EQ(flyer.animCounter, (frame + 1) % 8);
        }
        EXPECT_EQ(flyer.caged, 1);
        EXPECT_EQ(flyer.x, 4);
        EXPECT_EQ(flyer.y, 20);
        EXPECT_EQ(flyer.facing, 0);
        EXPECT_EQ(flyer.vx, 3);
        EXPECT_EQ(flyer.vy, -2);
        EXPECT_EQ(flyerFrameCounter, 0);
        EXPECT_EQ(gameState, STATE_PLAYING);
        flyer.animCounter = 0;
    }
}

TEST(FlyerCage, FreeFromLevelEightWithTheSameWingBeat) {
    setUpPlay(8);
    EXPECT_EQ(flyer.caged, 0);
    // The first frame of the level is a steering frame for a counter at 0.
    runner.x = 150;
    runner.y = 200;
    updateFlyer();
    EXPECT_EQ(flyer.x, 5);
    EXPECT_EQ(flyer.y, 21);
    for (int frame = 0; frame < 12; ++frame) {
        advanceFlyerAnimation();
        EXPECT_EQ(flyer.animCounter, (frame + 1) % 8);
    }
}

TEST(FlyerCage, VelocityKeptAcrossARestart) {
    // A fresh run: the flyer starts its first free level at rest.
    EXPECT_EQ(flyer.vx, 0);
    EXPECT_EQ(flyer.vy, 0);
    setUpPlay(8);
    flyer.x = 90;
    flyer.y = 150;
    flyer.facing = 1;
    flyer.vx = -5;
    flyer.vy = 5;
    flyer.animCounter = 6;
    resetLevel();
    EXPECT_EQ(flyer.caged, 0);
    EXPECT_EQ(flyer.x, 4);
    EXPECT_EQ(flyer.y, 20);
    EXPECT_EQ(flyer.facing, 0);
    EXPECT_EQ(flyer.vx, -5);
    EXPECT_EQ(flyer.vy, 5);
    EXPECT_EQ(flyer.animCounter, 6);
    // The next step starts from the old velocity, pulled towards the runner at its start.
    runner.x = 70;
    runner.y = 200;
    flyerFrameCounter = 30;
    updateFlyer();
    EXPECT_EQ(flyer.vx, -4);
    EXPECT_EQ(flyer.x, 0);
    EXPECT_EQ(flyer.vy, 5);
    EXPECT_EQ(flyer.y, 25);
}

TEST(FlyerContact, RangesAroundTheRunner) {
    struct Case {
        int32_t dx;
        int32_t dy;
        bool touches;
    };
    const Case cases[] = {
        {2, 0, true},   {-13, 0, true},  {3, 0, false},  {-14, 0, false},
        {0, 8, true},   {0, -20, true},  {0, 9, false},  {0, -21, false},
        {2, 8, true},   {-13, -20, true}, {3, 8, false}, {-13, -21, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        setUpPlay(8);
        runner.x = 60;
        runner.y = 100;
        flyer.x = 60 + c.dx;
        flyer.y = 100 + c.dy;
        checkFlyerContact();
        EXPECT_EQ(gameState, c.touches ? STATE_LIFE_LOST : STATE_PLAYING);
    }
}

TEST(FlyerContact, NoLifeLostOnceTheLevelIsDone) {
    setUpPlay(8);
    runner.x = flyer.x;
    runner.y = flyer.y;
    gameState = STATE_LEVEL_DONE;
    checkFlyerContact();
    EXPECT_EQ(gameState, STATE_LEVEL_DONE);
}

TEST(FlyerDrawing, PictureByFacingAndWingBeat) {
    openTestScreen();
    // Four bands of 24 rows, band k in colour 30 + k, so the band drawn tells the source y.
    SDL_Surface* sheet = makeSheet(32, 96, 0);
    for (int band = 0; band < 4; ++band) fillSheet(sheet, 0, 24 * band, 32, 24, 30 + band);
    assets.quilloSheet = sheet;

    struct Case {
        int32_t facing;
        int32_t animCounter;
        int32_t sourceY;
    };
    const Case cases[] = {
        {0, 0, 24}, {0, 4, 24}, {0, 5, 0},  {0, 7, 0},
        {1, 0, 72}, {1, 4, 72}, {1, 5, 48}, {1, 7, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " counter " << c.animCounter);
        SDL_FillRect(assets.screen, nullptr, 0);
        flyer = Flyer{0, c.facing, 50, 60, c.animCounter, 0, 0};
        drawFlyer();
        const int left = 100;
        const int line = screenLine(60 + 23);
        Uint8 colour = static_cast<Uint8>(30 + c.sourceY / 24);
        EXPECT_TRUE(pictureAt(left, line, 32, 24, colour));
    }
    assets.quilloSheet = nullptr;
    SDL_FreeSurface(sheet);
}
