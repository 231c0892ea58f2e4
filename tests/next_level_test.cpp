// After a solved level: the tally moves the bonus into the score, then the next level begins
// at once, without the get-ready screen.
#include <gtest/gtest.h>

#include "shell/game.h"
#include "tests/replay.h"

namespace {

TEST(NextLevel, TallyThenTheNextLevelWithoutGetReady) {
    std::vector<PassRecord> passes = replayMovie("solve-level-0", 0, 3000);
    int32_t done = firstPassIn(passes, STATE_LEVEL_DONE);
    ASSERT_GE(done, 0);
    int32_t bonusLeft = passes[done].bonus;
    int32_t scoreAtDone = passes[done].score;
    int32_t start = firstPassIn(passes, STATE_LEVEL_START, done);
    ASSERT_GT(start, done);
    // One tally frame per 10 points of bonus, and one more when the bonus was already 0.
    int32_t tallyFrames = bonusLeft > 0 ? bonusLeft / 10 : 1;
    EXPECT_EQ(start - done, tallyFrames);
    for (int32_t pass = done + 1; pass < start; ++pass) EXPECT_EQ(passes[pass].state, STATE_LEVEL_DONE);
    EXPECT_EQ(passes[start].score, scoreAtDone + 10 * tallyFrames);
    EXPECT_EQ(passes[start].level, 1);
    EXPECT_EQ(passes[start].bonus, 1000);
    EXPECT_EQ(passes[start].timeLeft, 900);
    EXPECT_EQ(passes[start].eggs, 12);  // layout 1 loaded
    EXPECT_EQ(passes[start + 1].state, STATE_PLAYING);  // no get-ready screen in between
}

}  // namespace
