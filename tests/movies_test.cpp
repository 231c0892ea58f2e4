// Whole games replayed from the input movies under tests/movies/.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

// After a solved level: the tally moves the bonus into the score, then the next level begins
// at once, without the get-ready screen.
TEST(Movies, TallyThenTheNextLevelWithoutGetReady) {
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

// The planner's solutions (eggrun-planner): each of levels 0 to 7, and of the three levels of
// the example pack levels/orchard.pack, swans about and the flyer caged, cleared from program
// start with all twelve eggs and every life kept. The pass that ends each level is pinned, so
// that any change to the movement, the swans or a layout that moves a solution shows here.
struct Solution {
    const char* movie;
    int32_t level;
    int32_t donePass;  // the first pass in STATE_LEVEL_DONE
};

static const Solution SOLUTIONS[] = {
    {"solve-level-0", 0, 654},
    {"solve-level-1", 1, 550},
    {"solve-level-2", 2, 1178},
    {"solve-level-3", 3, 802},
    {"solve-level-4", 4, 775},
    {"solve-level-5", 5, 1155},
    {"solve-level-6", 6, 1039},
    {"solve-level-7", 7, 836},
    {"orchard-level-0", 0, 647},  // on the pack the movie names
    {"orchard-level-1", 1, 990},
    {"orchard-level-2", 2, 765},
};

void PrintTo(const Solution& solution, std::ostream* out) {
    *out << solution.movie << ", done at pass " << solution.donePass;
}

class SolvedLevel : public ::testing::TestWithParam<Solution> {};

TEST_P(SolvedLevel, TakesEveryEggWithEveryLifeKept) {
    const Solution& solution = GetParam();
    std::vector<PassRecord> passes = replayMovie(solution.movie, solution.level, solution.donePass + 1);
    ASSERT_EQ(passes.size(), static_cast<size_t>(solution.donePass + 1));
    EXPECT_EQ(firstPassIn(passes, STATE_LEVEL_DONE), solution.donePass);
    EXPECT_EQ(firstPassIn(passes, STATE_LIFE_LOST), -1);
    const PassRecord& done = passes[solution.donePass];
    EXPECT_EQ(done.level, solution.level);
    EXPECT_EQ(done.lives, 5);
    EXPECT_EQ(done.eggs, 0);
    EXPECT_GT(done.timeLeft, 0);
    EXPECT_GT(done.swansPresent, 0);
    EXPECT_EQ(done.flyerCaged, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, SolvedLevel, ::testing::ValuesIn(SOLUTIONS),
                         [](const ::testing::TestParamInfo<Solution>& info) {
                             std::string name;
                             for (char c : std::string(info.param.movie)) name += c == '-' ? '_' : c;
                             return name;
                         });

}  // namespace

namespace {

TEST(Movies, EveryLifeLostByTimeSwanAndGapThenGameOverTitleAndQuit) {
    std::vector<PassRecord> passes = replayMovie("lose-every-life", 4, 20000);
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes.back().loopDone, 1);
    // The pass that ends each life, with what ended it.
    std::vector<int32_t> lost;
    for (int32_t pass = 0; pass < static_cast<int32_t>(passes.size()); ++pass) {
        if (passes[pass].state == STATE_LIFE_LOST) lost.push_back(pass);
    }
    ASSERT_EQ(lost.size(), 5u);
    EXPECT_EQ(passes[lost[0]].timeLeft, 0);
    EXPECT_EQ(passes[lost[0]].runnerX, 146);  // waited out the time on the island
    EXPECT_EQ(passes[lost[1]].swanTouching, 1);
    EXPECT_GT(passes[lost[2]].runnerY, 213);
    EXPECT_EQ(passes[lost[3]].swanTouching, 1);
    EXPECT_EQ(passes[lost[4]].swanTouching, 1);
    for (size_t life = 0; life < 4; ++life) {
        int32_t next = lost[life] + 1;
        EXPECT_EQ(passes[next].state, STATE_GET_READY) << life;
        EXPECT_EQ(passes[next].lives, 4 - static_cast<int32_t>(life));
        EXPECT_EQ(passes[next].timeLeft, 900);
        EXPECT_EQ(passes[next + 1].state, STATE_LEVEL_START);
        EXPECT_EQ(passes[next + 2].state, STATE_PLAYING);
        EXPECT_EQ(passes[next + 2].runnerX, 60);  // back at the start
    }
    EXPECT_EQ(passes[lost[4] + 1].state, STATE_GAME_OVER);
    EXPECT_EQ(passes[lost[4] + 1].lives, 0);
    EXPECT_EQ(passes[lost[4] + 2].state, STATE_TITLE);
}

TEST(Movies, LevelEightHasNoSwansAndAFreeFlyerThatCostsALife) {
    std::vector<PassRecord> passes = replayMovie("level-8-flyer", 8, 5000);
    int32_t playing = firstPassIn(passes, STATE_PLAYING);
    ASSERT_GE(playing, 0);
    EXPECT_EQ(passes[playing].level, 8);
    EXPECT_EQ(passes[playing].swansPresent, 0);
    EXPECT_EQ(passes[playing].flyerCaged, 0);
    int32_t lost = firstPassIn(passes, STATE_LIFE_LOST);
    ASSERT_GE(lost, 0);
    EXPECT_EQ(passes[lost].flyerTouching, 1);
    EXPECT_EQ(passes[lost + 1].state, STATE_GET_READY);
}

TEST(Movies, LevelTwentyFourHasFiveSwans) {
    std::vector<PassRecord> passes = replayMovie("level-24-swans", 24, 400);
    int32_t playing = firstPassIn(passes, STATE_PLAYING);
    ASSERT_GE(playing, 0);
    EXPECT_EQ(passes[playing].swansPresent, 5);
    EXPECT_EQ(passes[playing].flyerCaged, 0);
}

// A hop begun between rows, off a ladder onto a floor: the hop ends in pass 49 with the feet
// six units into the floor, and the runner settles onto the floor's top at once; it walks right
// and left, jumps and lands on the same floor, clear of the swan coming down the ladder.
TEST(Movies, HopOffALadderBetweenRowsSettlesOntoTheFloor) {
    std::vector<PassRecord> passes = replayMovie("hop-off-ladder-between-rows", 0, 111);
    ASSERT_EQ(passes.size(), 111u);
    EXPECT_EQ(passes[48].runnerX, 44);
    EXPECT_EQ(passes[48].runnerY, 127);
    const int32_t trace[][3] = {
        // pass, x, y
        {49, 43, 120}, {54, 43, 120}, {55, 44, 120}, {61, 50, 120}, {64, 49, 120},
        {79, 34, 120}, {82, 34, 118}, {89, 34, 108}, {99, 34, 116}, {100, 34, 120},
    };
    for (const auto& at : trace) {
        EXPECT_EQ(passes[at[0]].runnerX, at[1]) << "pass " << at[0];
        EXPECT_EQ(passes[at[0]].runnerY, at[2]) << "pass " << at[0];
    }
    EXPECT_EQ(firstPassIn(passes, STATE_LIFE_LOST), -1);
    EXPECT_EQ(passes[110].state, STATE_PLAYING);
}

}  // namespace
