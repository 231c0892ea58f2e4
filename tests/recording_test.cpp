// Movies recorded by the game and replayed in it: the unfinished last line, the end line, the
// recorder against the headless runner, and the game's replay against the runner's frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drive/demo.h"
#include "drive/headless.h"
#include "drive/input.h"
#include "drive/movie.h"
#include "drive/program.h"
#include "drive/recording.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "tests/support.h"

namespace {

// A temporary folder, removed with everything in it when the test ends.
struct TempFolder {
    std::string path = makeTempDir();
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name, const std::string& text) const {
        std::string full = path + "/" + name;
        std::ofstream(full) << text;
        return full;
    }
};

std::string inSource(const std::string& command) { return "cd '" + sourceDir() + "' && " + command; }

TEST(MovieFile, OnlyAnUnfinishedLastLineIsForgiven) {
    struct Case {
        const char* text;
        int ok;
        size_t events;
        const char* message;  // in the warning when ok, in the error otherwise; "" for neither
    };
    const Case cases[] = {
        {"0 keydown tab\n5 keyd", 1, 1, "line 2"},                // cut off while writing
        {"0 keydown tab\n5 joydown 1", 1, 2, ""},                 // whole, only the newline missing
        {"0 keydown tab\n5 keyd\n", 0, 1, "line 2"},              // finished, and wrong
        {"5 keyd\n0 keydown tab\n", 0, 0, "line 1"},              // wrong, not the last
        {"9 keydown tab\n3 keyup tab", 1, 1, "line 2"},           // a cut-off pass number reads smaller
        {"0 keydown tab\n# end passes 1", 1, 1, ""},              // a comment needs no newline
    };
    for (const Case& c : cases) {
        Movie movie;
        std::string error;
        int ok = parseMovie(c.text, movie, error);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(movie.events.size(), c.events) << c.text;
        const std::string& said = c.ok ? movie.warning : error;
        if (c.message[0] == '\0') {
            EXPECT_EQ(movie.warning, "") << c.text;
        } else {
            EXPECT_EQ(said.find(c.message), 0u) << c.text << " -> " << said;
        }
        if (ok) {
            EXPECT_EQ(error, "") << c.text;
        }
    }
}

TEST(MovieFile, EndLineReadsBackAndTheLastOneCounts) {
    MovieEnd written = {2345, 6, 9, 0, 123450, 20000};
    std::string text = "0 keydown tab\n" + movieEndLine({1, 1, 0, 0, 0, 0}) + "\n" + movieEndLine(written) + "\n";
    Movie movie;
    std::string error;
    ASSERT_EQ(parseMovie(text, movie, error), 1) << error;
    ASSERT_EQ(movie.ended, 1);
    const MovieEnd& read = movie.end;
    EXPECT_EQ(read.passes, 2345);
    EXPECT_EQ(read.state, 6);
    EXPECT_EQ(read.level, 9);
    EXPECT_EQ(read.lives, 0);
    EXPECT_EQ(read.score, 123450);
    EXPECT_EQ(read.playFrameCounter, 20000);
    for (const char* other : {"# end of the game\n", "# end passes 5 state 1\n", "0 keydown tab\n",
                              "# end passes -5 state 1 level 0 lives 0 score 0 playFrameCounter 0\n"}) {
        ASSERT_EQ(parseMovie(other, movie, error), 1) << error;
        EXPECT_EQ(movie.ended, 0) << other;
    }
}

// The recorder in the game's own loop: a volume button held, then an event no movie line can
// hold (the mouse) takes the record's place and stops the stepping. The recording, replayed
// headless, must step the volume exactly as often.
TEST(Recording, ReplaysHeadlessToTheSameVolumeAndControls) {
    TempFolder folder;
    std::string path = folder.path + "/run.movie";
    ASSERT_EQ(startHeadless(sourceDir().c_str(), 0, {}), 0);
    std::string error;
    ASSERT_EQ(startRecording(path, error), 1) << error;
    SDL_Event mouse = SDL_Event{};
    mouse.type = SDL_MOUSEMOTION;
    struct Step {
        int32_t pass;
        SDL_Event event;
    };
    const Step steps[] = {
        {2, buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOLUME_DOWN)},
        {9, mouse},
        {12, keyEvent(SDL_KEYDOWN, SDLK_LEFT)},
        {13, mouse},
        {20, buttonEvent(SDL_JOYBUTTONUP, BUTTON_VOLUME_DOWN)},
    };
    for (int32_t pass = 0; pass < 30; ++pass) {
        for (const Step& step : steps) {
            if (step.pass == pass) queueScriptedEvent(step.event);
        }
        runHeadlessPass();
    }
    int32_t volume = masterVolume;
    int32_t left = heldInputs.left;
    ASSERT_EQ(finishRecording(error), 1) << error;
    stopHeadless();
    EXPECT_EQ(volume, 128 - 7);  // passes 2 to 8
    EXPECT_EQ(left, 1);

    std::string text = readFile(path);
    EXPECT_EQ(text.find("# eggrun "), 0u) << text;
    EXPECT_NE(text.find("\n9 keyup 0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n13 "), std::string::npos) << text;  // the mouse after a key: nothing
    Movie movie;
    ASSERT_EQ(parseMovie(text, movie, error), 1) << error;
    ASSERT_EQ(movie.ended, 1);
    EXPECT_EQ(movie.end.passes, 30);

    masterVolume = MAX_VOLUME;  // as a fresh program has it
    ASSERT_EQ(startHeadless(sourceDir().c_str(), 0, movie.events), 0);
    while (programPasses() < movie.end.passes) runHeadlessPass();
    EXPECT_EQ(masterVolume, volume);
    EXPECT_EQ(heldInputs.left, left);
    stopHeadless();
}

// A recording kept in memory (the page's) is the file's, line for line. Taken in the middle of
// a run it ends with where the run stood after the last pass, so it replays to there; while the
// demo plays, that is the title the demo will give back.
TEST(Recording, InMemoryIsTheFilesAndEndsWhereTheRunStands) {
    TempFolder folder;
    // ESC quits to the title at once (the game-over screen's pause is one pass's sleep); the
    // title is idle from pass 142 on, and the demo has started 800 passes later.
    const int32_t DEMO_START = 142 + DEMO_IDLE_PASSES;
    struct Step {
        int32_t pass;
        SDL_Event event;
    };
    const Step steps[] = {
        {2, keyEvent(SDL_KEYDOWN, SDLK_TAB)},
        {3, keyEvent(SDL_KEYUP, SDLK_TAB)},
        {90, keyEvent(SDL_KEYDOWN, SDLK_RIGHT)},
        {130, keyEvent(SDL_KEYUP, SDLK_RIGHT)},
        {131, buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_A)},
        {140, keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)},
        {141, keyEvent(SDL_KEYUP, SDLK_ESCAPE)},
    };
    const int32_t passes = DEMO_START + 150;
    std::string texts[2];
    std::string midway, inDemo;
    int32_t midwayState = 0, midwayScore = 0, demoState = 0;
    MovieEnd title = {};
    for (int32_t inMemory = 0; inMemory < 2; ++inMemory) {
        ASSERT_EQ(startHeadless(sourceDir().c_str(), 0, {}), 0);
        enableDemo();
        std::string error;
        std::string path = folder.path + "/run.movie";
        if (inMemory) {
            startRecordingInMemory();
        } else {
            ASSERT_EQ(startRecording(path, error), 1) << error;
        }
        for (int32_t pass = 0; pass < passes; ++pass) {
            for (const Step& step : steps) {
                if (step.pass == pass) queueScriptedEvent(step.event);
            }
            runHeadlessPass();
            if (!inMemory) continue;
            if (pass == 135) {
                midway = recordedMovie();
                midwayState = gameState;
                midwayScore = score;
            }
            if (pass == DEMO_START + 100) {
                inDemo = recordedMovie();
                demoState = gameState;
                EXPECT_EQ(demoRunning(), 1);
            }
            if (pass == DEMO_START - 100) title = MovieEnd{0, gameState, level, lives, score, playFrameCounter};
        }
        ASSERT_EQ(finishRecording(error), 1) << error;
        stopHeadless();
        texts[inMemory] = inMemory ? recordedMovie() : readFile(path);
    }
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(recordedEvents(), 7);

    Movie movie;
    std::string error;
    ASSERT_EQ(parseMovie(midway, movie, error), 1) << error;
    ASSERT_EQ(movie.ended, 1) << midway;
    EXPECT_EQ(movie.events.size(), 5u);
    EXPECT_EQ(movie.end.passes, 136);
    EXPECT_EQ(movie.end.state, midwayState);
    EXPECT_EQ(movie.end.score, midwayScore);
    EXPECT_EQ(midway.find("# eggrun "), 0u);

    ASSERT_EQ(parseMovie(inDemo, movie, error), 1) << error;
    ASSERT_EQ(movie.ended, 1);
    EXPECT_EQ(movie.events.size(), 7u);
    EXPECT_EQ(movie.end.passes, DEMO_START + 101);
    EXPECT_NE(demoState, STATE_TITLE);
    EXPECT_EQ(title.state, STATE_TITLE);
    EXPECT_EQ(movieEndLine(movie.end), movieEndLine(MovieEnd{DEMO_START + 101, title.state, title.level, title.lives,
                                                             title.score, title.playFrameCounter}));
}

TEST(Recording, UnwritableFileIsRefusedBeforeTheGameStarts) {
    TempFolder folder;
    ChildResult result = runChild(inSource(programCommand("eggrun") + " --record " + folder.path + "/no/such/folder.movie"));
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("cannot write the recording"), std::string::npos) << result.output;
}

// The game replays a movie in its window, at its own pace and with its mixer open, and records
// the replay: the frames must be the headless runner's, pixel for pixel, and the recording the
// same events with the runner's end.
TEST(Replay, GameShowsTheRunnersFramesAndRecordsTheSameRun) {
    TempFolder folder;
    const std::string movie = "tests/movies/quit-to-title.movie";
    const int32_t shots[] = {4, 30, 60, 120, 195, 210};
    std::string gameShots, simShots;
    for (int32_t pass : shots) {
        gameShots += " --shot " + std::to_string(pass) + ":" + folder.path + "/game-" + std::to_string(pass) + ".bmp";
        simShots += " --shot " + std::to_string(pass) + ":" + folder.path + "/sim-" + std::to_string(pass) + ".bmp";
    }
    std::string recorded = folder.path + "/again.movie";
    ChildResult game = runChild(inSource(programCommand("eggrun") + " --replay " + movie + " --record " + recorded + gameShots));
    ASSERT_EQ(game.status, 0) << game.output;
    ChildResult sim = runChild(inSource(programCommand("eggrun-sim") + " --events " + movie + simShots + " --dump " +
                                        folder.path + "/dump"));
    ASSERT_EQ(sim.status, 0) << sim.output;
    for (int32_t pass : shots) {
        std::string gameShot = readFile(folder.path + "/game-" + std::to_string(pass) + ".bmp");
        ASSERT_FALSE(gameShot.empty()) << pass;
        EXPECT_TRUE(gameShot == readFile(folder.path + "/sim-" + std::to_string(pass) + ".bmp")) << "pass " << pass;
    }

    Movie original, again;
    std::string error;
    ASSERT_EQ(loadMovie(sourceDir() + "/" + movie, original, error), 1) << error;
    ASSERT_EQ(loadMovie(recorded, again, error), 1) << error;
    std::string originalLines, againLines;
    for (const MovieEvent& event : original.events) originalLines += movieLine(event) + "\n";
    for (const MovieEvent& event : again.events) againLines += movieLine(event) + "\n";
    EXPECT_EQ(againLines, originalLines);
    ASSERT_EQ(again.ended, 1);
    const MovieEnd& end = again.end;
    std::string dump = readFile(folder.path + "/dump");
    std::string last = dump.substr(dump.rfind('\n', dump.size() - 2) + 1);
    EXPECT_EQ(last.find("{\"pass\":" + std::to_string(end.passes - 1) + ",\"state\":" + std::to_string(end.state) +
                        ",\"level\":" + std::to_string(end.level) + ",\"lives\":" + std::to_string(end.lives) +
                        ",\"score\":" + std::to_string(end.score)),
              0u)
        << last;
    EXPECT_NE(last.find("\"playFrameCounter\":" + std::to_string(end.playFrameCounter) + ","), std::string::npos);
}

TEST(Replay, BadMoviesGetTheRunnersMessageAndNothingRuns) {
    TempFolder folder;
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"0 keydown tab\n0 keydwn 3\n", "line 2: bad event type"},
        {"5 keydown tab\n4 keyup tab\n", "line 2: pass 4 comes before"},
        {"1 joydown 19\n", "line 1: bad button number"},
    };
    for (const Case& c : cases) {
        std::string movie = folder.file("bad.movie", c.text);
        std::string shot = folder.path + "/shot.bmp";
        ChildResult result = runChild(inSource(programCommand("eggrun") + " --replay " + movie + " --shot 0:" + shot));
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_NE(result.output.find(movie + ": " + c.message), std::string::npos) << result.output;
        EXPECT_FALSE(std::filesystem::exists(shot)) << "a pass ran";
    }
    ChildResult missing = runChild(inSource(programCommand("eggrun") + " --replay " + folder.path + "/none.movie"));
    EXPECT_EQ(missing.status, 2) << missing.output;
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;
}

// On a level pack: an unsound pack is refused before anything runs, with every breach; a
// recording names the pack it was made on, and replays with that pack only.
TEST(Replay, LevelPacksGateTheGameAndTheirRecordings) {
    TempFolder folder;
    std::string orchard = sourceDir() + "/levels/orchard.pack";
    std::string text = readFile(orchard);
    std::string lifted = text;
    lifted.replace(lifted.find("lift 0"), 6, "lift 3");
    std::string shot = folder.path + "/shot.bmp";
    ChildResult refused = runChild(inSource(programCommand("eggrun") + " --levels " + folder.file("lifted.pack", lifted) +
                                             " --shot 0:" + shot));
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find("lifted.pack: layout 1: cell (2, 26): the lift's shaft holds a floor in row 26"),
              std::string::npos) << refused.output;
    EXPECT_FALSE(std::filesystem::exists(shot)) << "a pass ran";

    // Recorded on the pack (replaying a movie with --record copies it and names the pack).
    std::string recorded = folder.path + "/on-pack.movie";
    std::string movie = folder.file("quit.movie", "0 keydown escape\n");
    ChildResult made = runChild(inSource(programCommand("eggrun") + " --levels " + orchard + " --replay " + movie +
                                         " --record " + recorded));
    ASSERT_EQ(made.status, 0) << made.output;
    Movie again;
    std::string error;
    ASSERT_EQ(loadMovie(recorded, again, error), 1) << error;
    EXPECT_EQ(again.packName, "Orchard Walls");
    EXPECT_EQ(again.packDigest.size(), 16u);
    ChildResult withoutPack = runChild(inSource(programCommand("eggrun") + " --replay " + recorded));
    EXPECT_EQ(withoutPack.status, 2) << withoutPack.output;
    EXPECT_NE(withoutPack.output.find("recorded with the level pack Orchard Walls"), std::string::npos) << withoutPack.output;
}

// A recording cut off while a line was written: the runner leaves that line out and says so.
TEST(Replay, CutOffRecordingPlaysWithAWarning) {
    TempFolder folder;
    std::string movie = folder.file("cut.movie", "# eggrun\n0 keydown tab\n3 keyup t");
    ChildResult result = runChild(inSource(programCommand("eggrun-sim") + " --events " + movie + " --passes 5 --dump -"));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("line 3: bad key code: t (an unfinished last line, left out)"), std::string::npos)
        << result.output;
}

}  // namespace
