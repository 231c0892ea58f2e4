// The game's lifecycle: a new game, the whole program back at its start, and whole-game saves
// that replay exactly, the swans' random choices included.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "drive/dump.h"
#include "drive/headless.h"
#include "drive/program.h"
#include "shell/assets.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "shell/save.h"
#include "tests/support.h"
#include "world/levels.h"

namespace {

// The state dump of each of the next passes, numbered from 0.
std::vector<std::string> runPasses(int32_t passes) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < passes && !loopDone; ++i) {
        runHeadlessPass();
        lines.push_back(stateLine(i));
    }
    return lines;
}

// A game of level 1 (three swans) with right and jump held from pass 2 on, headless.
int startGame() {
    std::vector<MovieEvent> events = {
        {0, keyEvent(SDL_KEYDOWN, SDLK_TAB)},
        {1, keyEvent(SDL_KEYUP, SDLK_TAB)},
        {2, keyEvent(SDL_KEYDOWN, SDLK_RIGHT)},
        {3, keyEvent(SDL_KEYDOWN, SDLK_SPACE)},
    };
    return startHeadless(sourceDir().c_str(), 1, events);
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
    ASSERT_EQ(startGame(), 0);
    // Only the first start-up of a process takes rand() over, before anything drew from it; each
    // test runs in a process of its own. Not taken, a save holds zeros for rand()'s state and
    // the replays below would prove nothing about it.
    if (!randomIsSaved()) {
        ASSERT_FALSE(RANDOM_ALWAYS_TAKEN) << "start-up did not take rand()'s state over from the C library";
        GTEST_SKIP() << "this C library's rand() state cannot be taken over";
    }
    // Past the movie's last event, so that only the game itself decides what follows.
    runPasses(60);
    ASSERT_EQ(gameState, STATE_PLAYING);
    GameSave save;
    saveGame(save);
    std::vector<std::string> first = runPasses(400);
    for (int attempt = 0; attempt < 2; ++attempt) {
        restoreGame(save);
        EXPECT_EQ(runPasses(400), first) << "attempt " << attempt;
    }
    stopHeadless();
}

// After a whole game the program starts over as a fresh one: the same movie gives the same
// dump, and rand() draws an unseeded program's numbers.
TEST(Game, ResetProgramStartsOverAsAFreshProgram) {
    ASSERT_EQ(startGame(), 0);
    std::vector<std::string> first = runPasses(500);
    stopHeadless();

    ASSERT_EQ(startGame(), 0);
    EXPECT_EQ(runPasses(500), first);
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
