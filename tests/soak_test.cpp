// The soak's rule checks catch what they should and pass what the rules allow; a soak run
// replays exactly through eggrun-sim; the quit-to-title movie ends where it says.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/game.h"
#include "tests/support.h"
#include "tools/soak/invariants.h"

namespace {

// A frame in the middle of level 3: caged flyer, one swan, seven eggs and five grain left.
PassState midLevel() {
    // Every field starts at zero. badCell of -1 gives the grid check nothing to report, while an
    // index plus badCellCode makes it report that cell.
    PassState s = {};
    s.state = STATE_PLAYING;
    s.level = 3;
    s.lives = 3;
    s.score = 1200;
    s.bonus = 800;
    s.timeLeft = 500;
    s.masterVolume = 128;
    s.eggs = 7;
    s.grain = 5;
    s.badCell = -1;
    s.runner.x = 64;
    s.runner.y = 120;
    s.runner.facing = 1;
    s.flyer.caged = 1;
    s.flyer.x = 4;
    s.flyer.y = 20;
    s.lift.y = 100;
    // The unused swan slots hold x and y of -1, which checkPass accepts in every allowed pass
    // below.
    for (Swan& swan : s.swans) swan = Swan{-1, -1, DIR_RIGHT, 0, 0};
    s.swans[0] = Swan{32, 80, DIR_LEFT, 0, 1};
    return s;
}

// One pass as checkPass sees it: the state before the pass and the state after.
struct Pass {
    PassState before;
    PassState after;
};

// Passes the rules allow, each from the middle of a level.
Pass playingFrame() { return {midLevel(), midLevel()}; }

// One egg scores 100, taking the score from 9950 to 10050, past 10000. The extra life it brings
// (lives 3 to 4) is required, as the broken case with lives left at 3 shows.
Pass eggAndExtraLife() {
    Pass p = playingFrame();
    p.before.score = 9950;
    p.after.score = 10050;
    p.after.eggs = 6;
    p.after.lives = 4;
    p.after.timeLeft = 499;
    return p;
}

// From the title to get-ready with a fresh game's values. Everything else is copied from before,
// so the grid and actors must stay as they were; the broken cases change grain or runner.x to show
// this.
Pass newGame() {
    Pass p = playingFrame();
    p.before.state = STATE_TITLE;
    p.after = p.before;
    p.after.state = STATE_GET_READY;
    p.after.lives = 5;
    p.after.score = 0;
    p.after.bonus = 1000;
    p.after.timeLeft = 900;
    p.after.level = 0;
    p.after.eggs = 12;
    return p;
}

// Level 3's remaining bonus of 10 is added to the score as level 4 starts with 12 eggs, a full
// bonus and full time.
Pass nextLevel() {
    Pass p = playingFrame();
    p.before.state = STATE_LEVEL_DONE;
    p.before.bonus = 10;
    p.before.eggs = 0;
    p.after = p.before;
    p.after.state = STATE_LEVEL_START;
    p.after.score += 10;
    p.after.level = 4;
    p.after.bonus = 1000;
    p.after.timeLeft = 900;
    p.after.eggs = 12;
    return p;
}

// Lives drop from 3 to 2, time is reset to 900 and the runner returns to x 70. A broken case that
// leaves time at 500 is refused.
Pass lostLife() {
    Pass p = playingFrame();
    p.before.state = STATE_LIFE_LOST;
    p.after.state = STATE_GET_READY;
    p.after.lives = 2;
    p.after.timeLeft = 900;
    p.after.runner.x = 70;
    return p;
}

// On the title, quit is pressed in this pass only. The broken case with quit already held before
// shows that a held quit must not end the loop.
Pass quitOnTitle() {
    Pass p = newGame();
    p.after = p.before;
    p.after.controls.quit = 1;
    p.after.loopDone = 1;
    return p;
}

// SDL's quit event ends the loop from any state.
Pass quitEventInPlay() {
    Pass p = playingFrame();
    p.after.quitEvent = 1;
    p.after.loopDone = 1;
    return p;
}

TEST(SoakRules, PassesTheRulesAllow) {
    for (Pass p : {playingFrame(), eggAndExtraLife(), newGame(), nextLevel(), lostLife(), quitOnTitle(),
                   quitEventInPlay()}) {
        // An empty string from checkPass means the pass breaks no rule.
        EXPECT_EQ(checkPass(p.before, p.after, 0), "") << snapshotSummary(p.before) << " -> "
                                                         << snapshotSummary(p.after);
    }
}

// Builds an allowed pass, spoils one thing in it, and names a piece of the message checkPass must
// give.
struct Broken {
    Pass (*pass)();
    void (*spoil)(Pass& p);
    const char* fault;  // a piece of the message
};

// Examples: swan x 34 is off the multiples of 4 that 32 sits on; 1150 is below 1200, so the score
// fell; 1450 is 250 above 1200, more than one step allows; the last egg taken while the state
// stays at playing.
const Broken BROKEN[] = {
    {playingFrame, [](Pass& p) { p.after.badCell = 3 * 27 + 4, p.after.badCellCode = 7; }, "cell (3, 4) holds 7"},
    {playingFrame, [](Pass& p) { p.after.swans[0].x = 34; }, "off the 4-unit steps"},
    {playingFrame, [](Pass& p) { p.after.swans[0].eatCounter = 5; }, "eatCounter 5"},
    {playingFrame, [](Pass& p) { p.after.flyer.caged = 0, p.after.flyer.x = 145; }, "outside its area"},
    {playingFrame, [](Pass& p) { p.after.flyer.vy = -6; }, "flyer.vy is -6"},
    {playingFrame, [](Pass& p) { p.after.runner.x = 155; }, "runner.x is 155"},
    {playingFrame, [](Pass& p) { p.after.runner.onLadder = 2; }, "runner.onLadder is 2"},
    {playingFrame, [](Pass& p) { p.after.lift.y = 226; }, "lift.y is 226"},
    {playingFrame, [](Pass& p) { p.after.masterVolume = 129; }, "masterVolume is 129"},
    {playingFrame, [](Pass& p) { p.after.timeLeft = 901; }, "timeLeft is 901"},
    {playingFrame, [](Pass& p) { p.after.bonus = -10; }, "bonus is -10"},
    {playingFrame, [](Pass& p) { p.after.lives = 0; }, "playing with 0 lives"},
    {playingFrame, [](Pass& p) { p.after.eggs = 8; }, "eggs rose from 7 to 8"},
    {playingFrame, [](Pass& p) { p.after.score = 1150; }, "score fell"},
    {playingFrame, [](Pass& p) { p.after.score = 1450; }, "scored 250"},
    {playingFrame, [](Pass& p) { p.after.state = STATE_GET_READY; }, "state 7 followed state 3"},
    {playingFrame, [](Pass& p) { p.after.loopDone = 1; }, "loopDone"},
    {playingFrame, [](Pass& p) { p.before.eggs = 1, p.after.eggs = 0, p.after.score += 100; }, "left 0 eggs and state 3"},
    {eggAndExtraLife, [](Pass& p) { p.after.lives = 3; }, "lives went 3 -> 3"},
    {newGame, [](Pass& p) { p.after.eggs = 11; }, "a new game began with 11 eggs"},
    {newGame, [](Pass& p) { p.after.level = 2; }, "level 2"},
    {newGame, [](Pass& p) { p.after = p.before, p.after.grain = 4; }, "changed the grid"},
    {newGame, [](Pass& p) { p.after = p.before, p.after.runner.x += 1; }, "moved an actor"},
    {nextLevel, [](Pass& p) { p.after.eggs = 11; }, "level 4 began with 11 eggs"},
    {nextLevel, [](Pass& p) { p.after.level = 5; }, "level 5 followed level 3"},
    {lostLife, [](Pass& p) { p.after.lives = 3; }, "lives went 3 -> 3"},
    {lostLife, [](Pass& p) { p.after.timeLeft = 500; }, "a lost life left time 500"},
    {quitOnTitle, [](Pass& p) { p.before.controls.quit = 1; }, "loopDone went 0 -> 1"},
};

TEST(SoakRules, EachBrokenRuleIsCaught) {
    for (const Broken& broken : BROKEN) {
        Pass p = broken.pass();
        broken.spoil(p);
        std::string fault = checkPass(p.before, p.after, 0);
        EXPECT_NE(fault.find(broken.fault), std::string::npos) << "expected \"" << broken.fault << "\", got \"" << fault
                                                               << "\"";
    }
}

// Returns the last line, ignoring trailing newlines. For "a\nb\n\n", end is 2 (at 'b'), start is
// 1, so the result is "b". Text that is empty or only newlines gives "".
std::string lastLine(const std::string& text) {
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The soak's run, replayed by eggrun-sim from the movie it wrote (into a folder it made),
// ends in the same state.
TEST(Soak, ARunReplaysExactlyThroughTheHeadlessRunner) {
    std::string folder = makeStandInFolder(WITHOUT_SOUNDS);
    // None of these folders exist yet, so the soak must create the whole path for its movies.
    std::string out = folder + "/not/there/yet";
    ChildResult soak = runChild(programCommand("eggrun-soak") + " --frames 4000 --run-frames 4000 --seed 5" +
                                " --assets " + folder + " --out " + out + " --keep-movies");
    ASSERT_EQ(soak.status, 0) << soak.output;
    std::string movie = out + "/soak-5-0.movie";
    std::string text = readFile(movie);
    const std::string finalMark = "# final state: ";
    std::string expected = lastLine(text);
    // The movie's last line is the mark followed by the final dump line. Without the mark, the
    // comparison below would mean nothing.
    ASSERT_EQ(expected.compare(0, finalMark.size(), finalMark), 0) << expected;
    // Run 0 of seed 5 starts at level 5.
    ChildResult replay = runChild(programCommand("eggrun-sim") + " --assets " + folder + " --start-level 5 --events " +
                                  movie + " --dump -");
    ASSERT_EQ(replay.status, 0);
    // The replay's last dump line must equal the text after the mark exactly.
    EXPECT_EQ(lastLine(replay.output), expected.substr(finalMark.size()));
}

TEST(Soak, QuitToTitleMovieEndsWithTheFreshQuitOnTheTitle) {
    std::string folder = makeStandInFolder(WITHOUT_SOUNDS);
    ChildResult replay = runChild(programCommand("eggrun-sim") + " --assets " + folder + " --events " + sourceDir() +
                                  "/tests/movies/quit-to-title.movie --dump -");
    ASSERT_EQ(replay.status, 0);
    std::string last = lastLine(replay.output);
    // The run must end at pass 210 in state 1 with the loop done.
    const std::string ending = "{\"pass\":210,\"state\":1,";
    EXPECT_EQ(last.compare(0, ending.size(), ending), 0) << last;
    EXPECT_NE(last.find("\"loopDone\":1"), std::string::npos) << last;
}

}  // namespace
