// Whole games replayed from the input movies under tests/movies/.
#include <gtest/gtest.h>

#include "shell/game.h"
#include "tests/replay.h"

namespace {

TEST(Movies, QuitHeldInPlayEndsTheGameAndTheTitleWaitsForAFreshPress) {
    std::vector<PassRecord> passes = replayMovie("quit-during-play", 0, 1000);
    ASSERT_EQ(passes.size(), 41u);
    EXPECT_EQ(passes[0].state, STATE_GET_READY);
    EXPECT_EQ(passes[1].state, STATE_LEVEL_START);
    EXPECT_EQ(passes[2].state, STATE_PLAYING);
    EXPECT_EQ(passes[19].state, STATE_PLAYING);
    EXPECT_EQ(passes[20].state, STATE_GAME_OVER);
    EXPECT_EQ(passes[21].state, STATE_TITLE);
    EXPECT_EQ(passes[39].loopDone, 0);
    EXPECT_EQ(passes[40].loopDone, 1);
}

TEST(Movies, StartAndQuitInOneTitleFrame) {
    std::vector<PassRecord> passes = replayMovie("start-and-quit-together", 0, 1000);
    ASSERT_EQ(passes.size(), 13u);
    EXPECT_EQ(passes[10].state, STATE_GAME_OVER);
    EXPECT_EQ(passes[11].state, STATE_TITLE);
    EXPECT_EQ(passes[12].state, STATE_GET_READY);
    EXPECT_EQ(passes[12].lives, 5);
    EXPECT_EQ(passes[12].loopDone, 1);
}

}  // namespace
