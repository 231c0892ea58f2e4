// The state machine: the title, new game, captions, play counters, lost lives, the tally and
// game over.
#include <gtest/gtest.h>

#include "actors/flyer.h"
#include "actors/runner.h"
#include "drive/clock.h"
#include "drive/input.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "shell/states.h"
#include "tests/support.h"
#include "world/levels.h"
#include "world/playfield.h"

namespace {

class States : public ::testing::Test {
protected:
    void SetUp() override {
        openTestScreen();
        // Each sheet becomes a 320x240 block of colour 0x25, so anything drawn from any sheet
        // shows as 0x25; a test that needs one picture told apart refills or replaces that sheet
        // afterwards.
        for (SDL_Surface** sheet : {&assets.startSheet, &assets.blocksSheet, &assets.frontendSheet,
                                    &assets.numbersSheet, &assets.runnerSheet, &assets.swansSheet,
                                    &assets.quilloSheet}) {
            *sheet = makeSheet(320, 240, 0x25);
        }
        // With the virtual clock, a test measures a pass's waits as the difference of two
        // virtualClockNow readings.
        useVirtualClock();
        useScriptedEvents();
        resetFrameLoop();
        gameState = STATE_TITLE;
    }
    // A key sent by press or release reaches the game only through the scripted queue, on a later
    // runFramePass.
    void press(SDLKey sym) { queueScriptedEvent(keyEvent(SDL_KEYDOWN, sym)); }
    void release(SDLKey sym) { queueScriptedEvent(keyEvent(SDL_KEYUP, sym)); }
};

TEST_F(States, TitleShowsItsPictureWhole) {
    fillSheet(assets.startSheet, 0, 0, 320, 240, 0x1c);
    runFramePass();
    EXPECT_EQ(screenPixel(0, 0), 0x1c);
    EXPECT_EQ(screenPixel(319, 239), 0x1c);
}

// Score 777 and level 5 are set first, so the zeros after the start press show that the new game
// resets them.
TEST_F(States, StartSetsUpANewGameThroughGetReadyAndLevelStart) {
    score = 777;
    level = 5;
    press(SDLK_TAB);
    runFramePass();
    EXPECT_EQ(gameState, STATE_GET_READY);
    EXPECT_EQ(lives, 5);
    EXPECT_EQ(bonus, 1000);
    EXPECT_EQ(timeLeft, 900);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(tileAt(0, 26), LEVEL_TILES[0][26][0]);

    // The get-ready pass costs 25 plus the caption's 2000 on the virtual clock.
    Uint32 before = virtualClockNow();
    runFramePass();  // the caption, then two seconds
    EXPECT_EQ(gameState, STATE_LEVEL_START);
    EXPECT_EQ(virtualClockNow() - before, 25u + 2000u);
    EXPECT_EQ(screenPixel(0, 0), 0);          // black around the captions
    EXPECT_EQ(screenPixel(90, 93), 0x25);     // the get-ready caption
    EXPECT_EQ(screenPixel(229, 100), 0x25);
    EXPECT_EQ(screenPixel(230, 93), 0);
    EXPECT_EQ(screenPixel(98, 121), 0x25);    // the second line

    // The level-start pass takes no clock time at all, and it places the runner at
    // RUNNER_START[0].
    before = virtualClockNow();
    runFramePass();  // the long frame before it skips the sleep
    EXPECT_EQ(virtualClockNow(), before);
    EXPECT_EQ(gameState, STATE_PLAYING);
    EXPECT_EQ(runner.x, RUNNER_START[0][0]);
    EXPECT_EQ(runner.y, RUNNER_START[0][1]);
}

TEST_F(States, StartAndQuitInOneTitleFrameSetUpTheGameAndEndAnyway) {
    // One event a pass: start is already held when quit comes.
    heldInputs.start = 1;
    press(SDLK_ESCAPE);
    runFramePass();
    EXPECT_EQ(gameState, STATE_GET_READY);
    EXPECT_EQ(loopDone, 1);
}

// Quit counts only on a fresh press: held over from play, it does not end the loop on the title
// until released and pressed again.
TEST_F(States, QuitHeldInPlayEndsTheGameOnceAndTheTitleWaitsForAFreshPress) {
    setUpPlay(0);
    gameState = STATE_PLAYING;
    press(SDLK_ESCAPE);
    runFramePass();
    EXPECT_EQ(gameState, STATE_GAME_OVER);
    runFramePass();
    EXPECT_EQ(gameState, STATE_TITLE);
    runFramePass();  // quit still held on the title
    EXPECT_EQ(loopDone, 0);
    release(SDLK_ESCAPE);
    runFramePass();
    press(SDLK_ESCAPE);
    runFramePass();
    EXPECT_EQ(loopDone, 1);
}

TEST_F(States, GameOverBoxCoversOnlyTheMiddle) {
    SDL_FillRect(assets.screen, nullptr, 0x77);
    gameState = STATE_GAME_OVER;
    SDL_FreeSurface(assets.frontendSheet);
    assets.frontendSheet = makeSheet(320, 56, 0x25);
    fillSheet(assets.frontendSheet, 0, 32, 140, 8, 0x31);  // the get-ready caption must not show
    runFramePass();
    EXPECT_EQ(gameState, STATE_TITLE);
    EXPECT_EQ(screenPixel(63, 84), 0x77);
    EXPECT_EQ(screenPixel(64, 84), 0);
    EXPECT_EQ(screenPixel(255, 140), 0);
    EXPECT_EQ(screenPixel(256, 140), 0x77);
    EXPECT_EQ(screenPixel(64, 141), 0x77);
    EXPECT_EQ(screenPixel(90, 93), 0x25);
}

// From a counter of 7, time drops on the third pass, the one that brings the counter to 10; from
// 49, the next pass takes 10 off the bonus.
TEST_F(States, TimeAndBonusCountOnTheNeverResetPlayingCounter) {
    setUpPlay(0);
    playFrameCounter = 7;
    const int32_t expectedTime[] = {900, 900, 899};
    for (int32_t time : expectedTime) {
        runFramePass();
        EXPECT_EQ(timeLeft, time);
    }
    EXPECT_EQ(playFrameCounter, 10);
    playFrameCounter = 49;
    runFramePass();
    EXPECT_EQ(bonus, 990);
    // Both stop at 0.
    bonus = 0;
    timeLeft = 0;
    playFrameCounter = 99;
    runFramePass();
    EXPECT_EQ(bonus, 0);
    EXPECT_EQ(timeLeft, 0);
}

// Three passes: time reaches 0 while playing, the next pass turns to the lost-life state, and the
// one after that takes the life and resets the time to 900.
TEST_F(States, TimeUpCostsALifeAtTheEndOfTheNextFrame) {
    setUpPlay(0);
    timeLeft = 1;
    playFrameCounter = 9;
    runFramePass();
    EXPECT_EQ(timeLeft, 0);
    EXPECT_EQ(gameState, STATE_PLAYING);
    runFramePass();
    EXPECT_EQ(gameState, STATE_LIFE_LOST);
    runFramePass();
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(timeLeft, 900);
    EXPECT_EQ(gameState, STATE_GET_READY);
}

TEST_F(States, LosingTheLastLifeEndsTheGame) {
    setUpPlay(8);
    lives = 1;
    bonus = 430;
    setTile(3, 3, TILE_EMPTY);
    // The runner and the flyer are moved away so the test can see them put back even on game over.
    runner.x = 99;
    flyer.x = 70;
    gameState = STATE_LIFE_LOST;
    runFramePass();
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(gameState, STATE_GAME_OVER);
    EXPECT_EQ(bonus, 430);  // not restored
    EXPECT_EQ(runner.x, RUNNER_START[0][0]);
    EXPECT_EQ(flyer.x, 4);
}

// Each tally pass moves 10 from the bonus to the score; reaching 10000 here also adds a life. The
// pass that ends the tally waits 25 plus 1000 and starts level 7 + 1 = 8.
TEST_F(States, TallyMovesTheBonusIntoTheScoreAndStartsTheNextLevel) {
    setUpPlay(7);
    score = 9980;
    bonus = 30;
    lives = 2;
    gameState = STATE_LEVEL_DONE;
    runFramePass();
    EXPECT_EQ(score, 9990);
    EXPECT_EQ(bonus, 20);
    runFramePass();
    EXPECT_EQ(score, 10000);
    EXPECT_EQ(lives, 3);
    Uint32 before = virtualClockNow();
    runFramePass();
    EXPECT_EQ(bonus, 1000);
    EXPECT_EQ(level, 8);
    EXPECT_EQ(timeLeft, 900);
    EXPECT_EQ(gameState, STATE_LEVEL_START);
    EXPECT_EQ(virtualClockNow() - before, 25u + 1000u);
    EXPECT_EQ(tileAt(0, 26), LEVEL_TILES[0][26][0]);
    runFramePass();
    EXPECT_EQ(gameState, STATE_PLAYING);  // no get-ready screen between levels
    EXPECT_EQ(flyer.caged, 0);
}

// Even with no bonus one pass still adds 10, then the level ends: 0 becomes 1.
TEST_F(States, ATallyWithNoBonusStillGivesTenPoints) {
    setUpPlay(0);
    bonus = 0;
    gameState = STATE_LEVEL_DONE;
    runFramePass();
    EXPECT_EQ(score, 10);
    EXPECT_EQ(gameState, STATE_LEVEL_START);
    EXPECT_EQ(level, 1);
}

// The escape press is queued once, before either state is tried.
TEST_F(States, QuitIsIgnoredOnTheCaptionAndTallyScreens) {
    press(SDLK_ESCAPE);
    for (GameState state : {STATE_GET_READY, STATE_LEVEL_DONE}) {
        setUpPlay(0);
        gameState = state;
        runFramePass();
        EXPECT_NE(gameState, STATE_GAME_OVER);
        EXPECT_EQ(loopDone, 0);
    }
}

// Unknown state 9 neither changes state nor draws, as the untouched 0x55 screen shows.
TEST_F(States, AStateOutsideTheTableDoesNothing) {
    gameState = 9;
    SDL_FillRect(assets.screen, nullptr, 0x55);
    runFramePass();
    EXPECT_EQ(gameState, 9);
    EXPECT_EQ(screenPixel(10, 10), 0x55);
}

}  // namespace
