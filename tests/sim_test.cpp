// The headless runner's command line, exit statuses and state dump, run as a child process.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support.h"

namespace {

std::string sim(const std::string& arguments) {
    // The runner is started from the source folder, so any relative path it opens resolves there.
    return "cd '" + sourceDir() + "' && " + programCommand("eggrun-sim") + " " + arguments;
}

// Writes a file in folder and returns its path.
std::string fileIn(const std::string& folder, const std::string& name, const std::string& text) {
    // Overwrites any file of that name, which lets a test reuse one name for each of its cases.
    std::string path = folder + "/" + name;
    writeFile(path, text);
    return path;
}

TEST(Sim, DumpsOneLinePerPassWithEveryField) {
    std::string folder = makeTempDir();
    // A comment line and a blank line, then tab at pass 0 and joystick button 12 at pass 2.
    std::string movie = fileIn(folder, "m.movie", "# new game\n\n0 keydown tab\n2 joydown 12\n");
    // With --passes 4 and --dump -, the output holds one dump line for each of passes 0 to 3.
    ChildResult result = runChild(sim("--events " + movie + " --passes 4 --dump -"));
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream lines(result.output);
    std::string next, line;
    int count = 0;
    while (std::getline(lines, next)) {
        // A find result of 0 means the line begins with the prefix. The passes are numbered from 0
        // in order, with none missing.
        EXPECT_EQ(next.find("{\"pass\":" + std::to_string(count) + ","), 0u) << next;
        line = next;
        ++count;
    }
    ASSERT_EQ(count, 4);
    // The last line: the level has started; every key of the contract is there.
    for (const char* key :
         {"\"state\":3", "\"level\":0", "\"lives\":5", "\"score\":0", "\"bonus\":1000", "\"timeLeft\":900",
          "\"playFrameCounter\":1", "\"swanFrameCounter\":1", "\"flyerFrameCounter\":0", "\"masterVolume\":128",
          "\"loopDone\":0", "\"controls\":{\"left\":0,\"right\":0,\"up\":0,\"down\":0,\"jump\":1,\"start\":1,\"quit\":0,\"previousQuit\":0}",
          "\"held\":{\"up\":0,\"down\":0,\"left\":0,\"right\":0,\"upLeft\":0,\"upRight\":0,\"downLeft\":0,\"downRight\":0,\"start\":1,\"quit\":0}",
          "\"runner\":{\"x\":70,", "\"vx\":", "\"arcCounter\":", "\"facing\":", "\"animFrame\":", "\"onLadder\":",
          "\"airborne\":", "\"shortHop\":", "\"onLift\":", "\"nudge\":", "\"ladderJump\":", "\"bounceTimer\":",
          "\"lift\":{\"column\":0,\"y\":224,\"y2\":", "\"flyer\":{\"caged\":1,\"facing\":0,\"x\":4,\"y\":20,\"animCounter\":1,\"vx\":0,\"vy\":0}",
          "\"swans\":[{\"x\":", "\"eatCounter\":"}) {
        EXPECT_NE(line.find(key), std::string::npos) << key << "\n" << line;
    }
    // `"grid":"` is 8 characters long, so the digits start at grid + 8.
    size_t grid = line.find("\"grid\":\"");
    ASSERT_NE(grid, std::string::npos);
    // The grid is 540 digits, each from 0 to 4, and the closing quote and brace end the line
    // straight after it.
    std::string digits = line.substr(grid + 8, 540);
    EXPECT_EQ(digits.find_first_not_of("01234"), std::string::npos);
    EXPECT_EQ(line.substr(grid + 8 + 540), "\"}");
    // The last 20 of the 540 digits start at offset 26 * 20 = 520.
    EXPECT_EQ(digits.substr(26 * 20), std::string(20, '1'));  // layout 0's bottom row
}

TEST(Sim, StopsAfterThePassThatEndsTheLoop) {
    std::string folder = makeTempDir();
    // Escape at pass 3 ends the loop with no --passes limit, so the dump holds passes 0 to 3: 4
    // lines, the last with loopDone 1.
    std::string movie = fileIn(folder, "m.movie", "3 keydown escape\n");
    std::string dump = folder + "/dump.jsonl";
    ChildResult result = runChild(sim("--events " + movie + " --dump " + dump));
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream in(dump);
    std::string line, last;
    int count = 0;
    while (std::getline(in, line)) {
        last = line;
        ++count;
    }
    EXPECT_EQ(count, 4);
    EXPECT_NE(last.find("\"loopDone\":1"), std::string::npos);
}

// A practice run's movie starts its new games at its level, with or without a --start-level
// that agrees; the line counts only before the first event.
TEST(Sim, PracticeLineStartsNewGamesAtItsLevel) {
    std::string folder = makeTempDir();
    struct Case {
        std::string movie;
        std::string arguments;
        const char* level;
    } cases[] = {
        {"# eggrun\n# replay\n# practice level 5\n2 keydown tab\n3 keyup tab\n", "", "\"level\":5"},
        {"# practice level 5\n2 keydown tab\n3 keyup tab\n", "--start-level 5", "\"level\":5"},
        {"2 keydown tab\n# practice level 5\n3 keyup tab\n", "", "\"level\":0"},
    };
    for (const Case& c : cases) {
        std::string movie = fileIn(folder, "p.movie", c.movie);
        ChildResult result = runChild(sim(c.arguments + " --no-drawing --passes 6 --dump - --events " + movie));
        ASSERT_EQ(result.status, 0) << result.output;
        // The dump of pass 5, the last of the six passes.
        std::string last = result.output.substr(result.output.rfind("{\"pass\":5"));
        EXPECT_NE(last.find(c.level), std::string::npos) << c.movie << "\n" << last.substr(0, 80);
    }
}

// Each case must exit with 2, name the option or movie line at fault, and leave the dump file
// unmade, which shows the refusal comes before any pass runs.
TEST(Sim, BadOptionsAndMoviesAreRefusedWithStatusTwo) {
    std::string folder = makeTempDir();
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--frames 3", "--frames"},
        {"--passes", "--passes"},
        {"--passes -1", "--passes"},
        {"--passes 12x", "--passes"},
        {"--start-level x", "--start-level"},
        {"--shot 3", "--shot"},
        {"--no-drawing --shot 3:" + folder + "/x.bmp", "--no-drawing"},
        {"--levels a.pack --proven-levels b.pack", "--proven-levels"},
        {"--events " + folder + "/missing.movie", "missing.movie"},
        {"--events " + fileIn(folder, "a.movie", "0 keydown tab\n0 keydwn 3\n"), "line 2"},
        {"--events " + fileIn(folder, "b.movie", "5 keydown tab\n4 keyup tab\n"), "line 2"},
        {"--events " + fileIn(folder, "c.movie", "# ok\n1 joydown 19\n"), "line 2"},
        {"--events " + fileIn(folder, "d.movie", "1 keydown\n"), "line 1"},
        {"--events " + fileIn(folder, "e.movie", "1 keydown up extra\n"), "line 1"},
        {"--events " + fileIn(folder, "f.movie", "-1 keydown up\n"), "line 1"},
        {"--events " + fileIn(folder, "g.movie", "# practice level x\n0 keydown tab\n"), "line 1"},
        {"--start-level 2 --events " + fileIn(folder, "h.movie", "# practice level 3\n0 keydown tab\n"),
         "practice run of level 3"},
    };
    for (const Case& c : cases) {
        ChildResult result = runChild(sim(c.arguments + " --dump " + folder + "/never.jsonl"));
        EXPECT_EQ(result.status, 2) << c.arguments << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
        EXPECT_FALSE(std::ifstream(folder + "/never.jsonl").good()) << "nothing may run: " << c.arguments;
    }
}

// The summary line: the game quit in play is there with its pass, score and level; the end
// line is reached only in exactly the state it states; drawn or not, the run is the same.
TEST(Sim, SummarySaysWhichGamesEndedAndWhetherTheEndLineIsReached) {
    std::string folder = makeTempDir();
    // Tab at pass 0 starts a game. Escape at pass 20 quits it in play, which gives the one games
    // entry at pass 20. Escape at pass 40 ends the loop, so 41 passes run, numbered 0 to 40.
    const std::string events = "0 keydown tab\n1 keyup tab\n20 keydown escape\n30 keyup escape\n40 keydown escape\n";
    // The end line states the final values the run must reach.
    const std::string reached = "# end passes 41 state 1 level 0 lives 5 score 0 playFrameCounter 18\n";
    const std::string end = "\"end\":{\"passes\":41,\"state\":1,\"level\":0,\"lives\":5,\"score\":0,\"playFrameCounter\":18}";
    // The part of the summary every full run shares. The end line only adds "end" and "reachedEnd"
    // after it.
    const std::string ran = "{\"passes\":41,\"loopDone\":1,\"state\":1,\"level\":0,\"lives\":5,\"score\":0,"
                            "\"playFrameCounter\":18,\"games\":[{\"pass\":20,\"score\":0,\"level\":0}],";
    struct Case {
        std::string movie;
        std::string options;
        std::string summary;
    };
    const Case cases[] = {
        {events, "", ran + "\"end\":null,\"reachedEnd\":0}\n"},
        {events + reached, "", ran + end + ",\"reachedEnd\":1}\n"},
        {events + reached, "--no-drawing", ran + end + ",\"reachedEnd\":1}\n"},
        {events + "# end passes 41 state 1 level 0 lives 5 score 1000 playFrameCounter 18\n", "",
         ran + "\"end\":{\"passes\":41,\"state\":1,\"level\":0,\"lives\":5,\"score\":1000,\"playFrameCounter\":18},"
               "\"reachedEnd\":0}\n"},
    };
    for (const Case& c : cases) {
        std::string movie = fileIn(folder, "m.movie", c.movie);
        // With --summary -, the summary is the whole output, so it is compared exactly.
        ChildResult result = runChild(sim("--events " + movie + " --summary - " + c.options));
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output, c.summary) << c.movie << c.options;
    }
    // Cut short before any game ended, the run ends elsewhere than the end line.
    std::string movie = fileIn(folder, "m.movie", events + reached);
    // Stopping at pass 15 comes before pass 20's escape: no game has ended, and the end line's 41
    // passes are never reached.
    ChildResult shortRun = runChild(sim("--events " + movie + " --passes 15 --summary -"));
    EXPECT_NE(shortRun.output.find("\"games\":[],"), std::string::npos) << shortRun.output;
    EXPECT_NE(shortRun.output.find("\"reachedEnd\":0"), std::string::npos) << shortRun.output;
}

TEST(Sim, MissingPictureEndsWithStatusOne) {
    std::string folder = makeTempDir();
    // An empty folder as assets holds no pictures. The runner must fail with status 1 and name the
    // first missing one.
    ChildResult result = runChild(sim("--assets " + folder + " --passes 3"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("graphics/start.bmp"), std::string::npos) << result.output;
}

TEST(Sim, ShotSavesTheScreenAfterItsPass) {
    std::string folder = makeTempDir();
    std::string movie = fileIn(folder, "m.movie", "0 keydown tab\n");
    // Shots after passes 0 and 8 of a 10-pass run. Each file must load as a 320 x 240 bitmap.
    ChildResult result = runChild(sim("--events " + movie + " --passes 10 --shot 0:" + folder +
                                      "/title.bmp --shot 8:" + folder + "/play.bmp"));
    ASSERT_EQ(result.status, 0) << result.output;
    for (const char* name : {"/title.bmp", "/play.bmp"}) {
        SDL_Surface* shot = SDL_LoadBMP((folder + name).c_str());
        ASSERT_NE(shot, nullptr) << name;
        EXPECT_EQ(shot->w, 320);
        EXPECT_EQ(shot->h, 240);
        SDL_FreeSurface(shot);
    }
}

}  // namespace

namespace {

// The runner on a level pack: a sound one plays, an unreadable one is refused with status 2
// and its fault, an unsound one with status 1 and every breach; a movie recorded on a pack
// plays only with that pack, and one that names none plays on any.
TEST(Sim, LevelPacksArePlayedOnlyWhenSoundAndMoviesOnlyWithTheirPack) {
    std::string folder = makeTempDir();
    // Played with the pack, level 0 uses the pack's first layout.
    std::string orchard = sourceDir() + "/levels/orchard.pack";
    std::string start = fileIn(folder, "start.movie", "0 keydown tab\n");
    ChildResult played = runChild(sim("--levels " + orchard + " --events " + start + " --passes 3 --dump -"));
    ASSERT_EQ(played.status, 0) << played.output;
    // Level 0 plays the pack's first layout: its runner starts at (70, 200), its top tier at row 6.
    EXPECT_NE(played.output.find("\"runner\":{\"x\":70,\"y\":200"), std::string::npos);
    std::string text = readFile(orchard);
    // The pack text cut just before its first "lift 0" line. The refusal must name the file and a
    // line.
    std::string broken = fileIn(folder, "broken.pack", text.substr(0, text.find("lift 0")));
    ChildResult unreadable = runChild(sim("--levels " + broken));
    EXPECT_EQ(unreadable.status, 2) << unreadable.output;
    EXPECT_NE(unreadable.output.find(broken + ": line "), std::string::npos) << unreadable.output;
    std::string eggless = text;
    // Replaces the first occurrence of this 20-digit row with zeros. Per the expected message,
    // that costs layout 1 two of its 12 eggs.
    eggless.replace(eggless.find("00000000030030000000"), 20, "00000000000000000000");
    ChildResult unsound = runChild(sim("--levels " + fileIn(folder, "eggless.pack", eggless)));
    EXPECT_EQ(unsound.status, 1) << unsound.output;
    EXPECT_NE(unsound.output.find("eggless.pack: layout 1: 10 eggs: the level needs exactly 12"), std::string::npos)
        << unsound.output;

    // The movie names a pack digest and name. It is refused both without --levels and with
    // orchard, whose digest differs.
    std::string named = fileIn(folder, "named.movie", "# pack 0123456789abcdef Someone's pack\n0 keydown tab\n");
    // The empty string runs the movie with no --levels option at all.
    for (const std::string& levels : {std::string(), " --levels " + orchard}) {
        ChildResult refused = runChild(sim("--events " + named + levels));
        EXPECT_EQ(refused.status, 2) << refused.output;
        EXPECT_NE(refused.output.find("recorded with the level pack Someone's pack (0123456789abcdef)"), std::string::npos)
            << refused.output;
    }
}

}  // namespace
