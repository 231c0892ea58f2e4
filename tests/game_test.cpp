// The game's lifecycle: a new game, the whole program back at its start, and whole-game saves
// that replay exactly, the swans' random choices included.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "tests/support.h"
#include "tools/sim/dump.h"
#include "tools/sim/headless.h"
#include "world/levels.h"

namespace {

// The state dump of each pass, from the pass about to run on.
std::vector<std::string> runPasses(HeadlessRun& run, int32_t passes) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < passes && !loopDone; ++i) {
        int32_t pass = run.pass;
        runHeadlessPass(run);
        lines.push_back(stateLine(pass));
    }
    return lines;
}

// A game of level 1 (three swans) with right and jump held from pass 2 on.
HeadlessRun startedGame() {
    HeadlessRun run = {{}, 0, 0};
    run.events.push_back({0, keyEvent(SDL_KEYDOWN, SDLK_TAB)});
    run.events.push_back({1, keyEvent(SDL_KEYUP, SDLK_TAB)});
    run.events.push_back({2, keyEvent(SDL_KEYDOWN, SDLK_RIGHT)});
    run.events.push_back({3, keyEvent(SDL_KEYDOWN, SDLK_SPACE)});
    return run;
}

TEST(Game, NewGameStartsFullAtTheGivenLevel) {
    gameState = STATE_TITLE;
    score = 4321;
    lives = 1;
    startNewGame(11);
    EXPECT_EQ(gameState, STATE_GET_READY);
    EXPECT_EQ(level, 11);
    EXPECT_EQ(lives, NEW_GAME_LIVES);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(bonus, FULL_BONUS);
    EXPECT_EQ(timeLeft, FULL_TIME);
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            ASSERT_EQ(tileAt(column, row), LEVEL_TILES[11 % LAYOUT_COUNT][row][column]) << column << "," << row;
        }
    }
}

// A restored save plays on exactly as the game did from it, rand() and all, any number of times.
TEST(Game, RestoredSaveReplaysTheSamePasses) {
    ASSERT_EQ(startHeadless(sourceDir().c_str(), 1), 0);
    // Only the first start-up of a process takes rand() over, before anything drew from it.
    if (!randomIsSaved()) GTEST_SKIP() << "rand() was drawn from before this process started the game";
    HeadlessRun run = startedGame();
    runPasses(run, 60);
    ASSERT_EQ(gameState, STATE_PLAYING);
    GameSave save;
    saveGame(save);
    HeadlessRun from = run;
    std::vector<std::string> first = runPasses(run, 400);
    for (int attempt = 0; attempt < 2; ++attempt) {
        restoreGame(save);
        run = from;
        EXPECT_EQ(runPasses(run, 400), first) << "attempt " << attempt;
    }
    stopHeadless();
}

// After a whole game the program starts over as a fresh one: the same movie gives the same
// dump, and rand() draws an unseeded program's numbers.
TEST(Game, ResetProgramStartsOverAsAFreshProgram) {
    ASSERT_EQ(startHeadless(sourceDir().c_str(), 1), 0);
    HeadlessRun run = startedGame();
    std::vector<std::string> first = runPasses(run, 500);
    stopHeadless();

    ASSERT_EQ(startHeadless(sourceDir().c_str(), 1), 0);
    run = startedGame();
    EXPECT_EQ(runPasses(run, 500), first);
    stopHeadless();

    resetProgram();
    EXPECT_EQ(std::rand(), 1804289383);
    EXPECT_EQ(std::rand(), 846930886);
    EXPECT_EQ(gameState, STATE_TITLE);
    EXPECT_EQ(playFrameCounter, 0);
    EXPECT_EQ(swanFrameCounter, 0);
    EXPECT_EQ(flyerFrameCounter, 0);
}

// The master volume goes back to every open mixing channel, on a restore and on a reset.
TEST(Game, RestoreAndResetSetTheChannelVolumes) {
    openTestMixer();
    masterVolume = 40;
    GameSave save;
    saveGame(save);
    changeVolume(+VOLUME_STEP);
    restoreGame(save);
    for (int32_t channel = 0; channel < MIXING_CHANNEL_COUNT; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), 40);
    resetProgram();
    EXPECT_EQ(masterVolume, MAX_VOLUME);
    for (int32_t channel = 0; channel < MIXING_CHANNEL_COUNT; ++channel) {
        EXPECT_EQ(Mix_Volume(channel, -1), MAX_VOLUME);
    }
    Mix_CloseAudio();
}

}  // namespace
