// The demo on the title: when it starts, that it plays a whole level from a fresh game whatever
// came before, and that the title comes back exactly as it was, also when a key ends it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drive/demo.h"
#include "drive/demo_movies.h"
#include "drive/dump.h"
#include "drive/headless.h"
#include "drive/input.h"
#include "drive/movie.h"
#include "drive/program.h"
#include "drive/recording.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "shell/random.h"
#include "shell/save.h"
#include "tests/support.h"
#include "world/pickups.h"
#include "world/playfield.h"

namespace {

// Everything the title shows and keeps: the whole game as the dump writes it, the loop's
// record, rand()'s state and the screen's pixels.
struct TitleSnapshot {
    std::string state;
    SDL_Event record;
    std::vector<char> random;
    std::vector<Uint8> pixels;
};

TitleSnapshot snapshot() {
    TitleSnapshot shot;
    shot.state = stateLine(0);
    shot.record = frameEvent;
    GameSave save;
    saveGame(save);
    shot.random.assign(save.random, save.random + RANDOM_STATE_BYTES);
    SDL_Surface* screen = assets.screen;
    for (int y = 0; y < screen->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        shot.pixels.insert(shot.pixels.end(), row, row + screen->w);
    }
    return shot;
}

void expectSameTitle(const TitleSnapshot& before, const TitleSnapshot& after) {
    EXPECT_EQ(after.state, before.state);
    EXPECT_EQ(after.record.type, before.record.type);
    EXPECT_EQ(std::memcmp(&after.record, &before.record, sizeof(SDL_Event)), 0);
    EXPECT_TRUE(after.random == before.random) << "rand()'s state differs";
    EXPECT_TRUE(after.pixels == before.pixels) << "the title's pixels differ";
}

// A game played and left before the demo, so that nothing the demo shows comes from a fresh
// program by chance: swans have drawn from rand(), counters have moved, the volume is down.
const char PLAYED_FIRST[] =
    "0 keydown tab\n2 keyup tab\n100 keydown right\n160 keyup right\n170 joydown 17\n174 joyup 17\n"
    "300 keydown escape\n302 keyup escape\n";

// The game headless with the demo on, from a movie's events; passes() counts the passes run.
struct DemoRun {
    DemoRun(const char* text) {
        Movie movie;
        std::string error;
        EXPECT_EQ(parseMovie(text, movie, error), 1) << error;
        EXPECT_EQ(startHeadless(sourceDir().c_str(), 0, movie.events), 0);
        enableDemo();
    }
    ~DemoRun() { stopHeadless(); }
    void pass() { runHeadlessPass(); }
    int32_t passes() const { return programPasses(); }
};

TEST(Demo, PlaysEveryLevelInTurnFromAFreshGameAndGivesTheTitleBackAsItWas) {
    DemoRun demo(PLAYED_FIRST);
    // rand()'s state is compared below: not taken over, it would compare zeros with zeros.
    ASSERT_TRUE(randomIsSaved() || !RANDOM_ALWAYS_TAKEN) << "start-up did not take rand()'s state over from the C library";
    // Back on the title after the game; the demo waits for 800 passes without input, counted
    // from the pass after the last key (302).
    while (demo.passes() < 400) demo.pass();
    ASSERT_EQ(gameState, STATE_TITLE);
    ASSERT_GT(playFrameCounter, 0);
    int32_t idleFrom = 303;
    for (int32_t movie = 0; movie < DEMO_MOVIE_COUNT; ++movie) {
        TitleSnapshot before;
        int32_t started = -1;
        while (started < 0 && demo.passes() < idleFrom + 5000) {
            before = snapshot();
            demo.pass();
            if (demoRunning()) started = demo.passes();
        }
        ASSERT_GE(started, 0) << "no demo started";
        if (movie == 0) {
            EXPECT_EQ(started - idleFrom, DEMO_IDLE_PASSES);
        }
        // The demo's game: a fresh program's, so the movie's level ends as it does headless.
        int32_t levelDone = -1, eggsAtEnd = -1, livesAtEnd = -1, level0 = -1;
        while (demoRunning() && demo.passes() < started + 5000) {
            demo.pass();
            if (gameState == STATE_PLAYING && level0 < 0) level0 = level;
            if (gameState == STATE_LEVEL_DONE && levelDone < 0) {
                levelDone = demo.passes() - 1 - started;  // the demo's own pass number
                eggsAtEnd = eggsLeft();
                livesAtEnd = lives;
            }
        }
        ASSERT_FALSE(demoRunning());
        EXPECT_EQ(level0, movie);
        EXPECT_EQ(eggsAtEnd, 0) << "the demo of level " << movie << " left eggs";
        EXPECT_EQ(livesAtEnd, NEW_GAME_LIVES);
        if (movie == 0) {
            EXPECT_EQ(levelDone, 654);  // as the movie ends its level from program start
        }
        // The pass that ended the demo was a title pass again, drawn and kept as before.
        expectSameTitle(before, snapshot());
        idleFrom = demo.passes();
    }
}

// A key ends the demo at once and is used up; a recording of the whole run, demo and all,
// replays without the demo to the same end.
TEST(Demo, AKeyEndsItAndARecordingOfItReplaysWithoutIt) {
    std::string folder = makeTempDir();
    std::string path = folder + "/run.movie";
    std::string error;
    {
        DemoRun demo(PLAYED_FIRST);
        ASSERT_EQ(startRecording(path, error), 1) << error;
        TitleSnapshot before;
        while (!demoRunning() && demo.passes() < 2000) {
            before = snapshot();
            demo.pass();
        }
        ASSERT_TRUE(demoRunning());
        for (int32_t pass = 0; pass < 200; ++pass) {
            demo.pass();
        }
        ASSERT_EQ(gameState, STATE_PLAYING);
        queueScriptedEvent(keyEvent(SDL_KEYDOWN, SDLK_TAB));
        demo.pass();
        EXPECT_FALSE(demoRunning());
        EXPECT_EQ(heldInputs.start, 0);  // the press ended the demo and nothing else
        expectSameTitle(before, snapshot());
        // The release goes to the title; then a game is started and played a little.
        queueScriptedEvent(keyEvent(SDL_KEYUP, SDLK_TAB));
        for (int32_t pass = 0; pass < 20; ++pass) {
            demo.pass();
        }
        queueScriptedEvent(keyEvent(SDL_KEYDOWN, SDLK_TAB));
        for (int32_t pass = 0; pass < 300; ++pass) {
            demo.pass();
        }
        ASSERT_EQ(finishRecording(error), 1) << error;
    }
    std::string recorded = stateLine(0);
    EXPECT_EQ(gameState, STATE_PLAYING);

    std::string text = readFile(path);
    std::filesystem::remove_all(folder);
    Movie movie;
    ASSERT_EQ(parseMovie(text, movie, error), 1) << error;
    // The player's events only: the demo's are not, nor the press that ended it.
    EXPECT_EQ(movie.events.size(), 8u + 2u) << text;
    ASSERT_EQ(movie.ended, 1);
    ASSERT_EQ(startHeadless(sourceDir().c_str(), 0, movie.events), 0);
    while (programPasses() < movie.end.passes) runHeadlessPass();
    EXPECT_EQ(stateLine(0), recorded);
    stopHeadless();
}

// The screen as it stands during the get-ready pause, taken by a sleep that passes through.
std::vector<Uint8> getReadyPixels;
void (*plainDelay)(Uint32 ms) = nullptr;
void delayKeepingGetReady(Uint32 ms) {
    if (gameState == STATE_GET_READY) getReadyPixels = snapshot().pixels;
    plainDelay(ms);
}

// The demo's get-ready picture, shown through its pause, already carries the caption: it is
// the picture the pass ends with.
TEST(Demo, CaptionIsShownFromTheGetReadyPause) {
    DemoRun demo("");
    plainDelay = platform.delay;
    platform.delay = delayKeepingGetReady;
    while (!demoRunning() && demo.passes() < 2000) demo.pass();
    ASSERT_TRUE(demoRunning());
    getReadyPixels.clear();
    while (getReadyPixels.empty() && demo.passes() < 2100) demo.pass();
    platform.delay = plainDelay;
    ASSERT_FALSE(getReadyPixels.empty()) << "the demo never paused on get ready";
    EXPECT_TRUE(getReadyPixels == snapshot().pixels) << "the pause showed the screen without the caption";
}

TEST(Demo, HeadlessRunnerShowsNoDemoUnlessAsked) {
    ASSERT_EQ(startHeadless(sourceDir().c_str(), 0, {}), 0);
    while (programPasses() < DEMO_IDLE_PASSES + 50) runHeadlessPass();
    EXPECT_FALSE(demoRunning());
    EXPECT_EQ(gameState, STATE_TITLE);
    stopHeadless();
}

}  // namespace
