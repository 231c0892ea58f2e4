// Level pack files: read with every fault named by line and column and nothing read past it,
// written back in the same form, and played in place of the built-in layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "shell/game.h"
#include "tests/support.h"
#include "world/levels.h"
#include "world/pack.h"
#include "world/reset.h"

namespace {

// The built-in eight as pack text, named "eggrun".
std::string builtInText() {
    Pack pack;
    builtInPack(pack, "eggrun");
    // Every round-trip test below compares against this text, so it stands as the writer's
    // reference form of the built-in eight.
    return packText(pack);
}

// The text of a pack of one layout: layout 1 of the built-in eight, with lines to change.
std::string oneLayout(const std::string& head = "pack Test", const std::string& runner = "runner 70 200",
                      const std::string& lift = "lift 0") {
    Pack pack;
    builtInPack(pack, "x");
    std::string text = packText(pack);
    // Skipping past the first match finds the second "\nlayout", which starts layout 1 (counted
    // from 0). The third match marks where that block ends.
    size_t second = text.find("\nlayout", text.find("\nlayout") + 1);
    size_t third = text.find("\nlayout", second + 1);
    // The block keeps its leading newline, which puts a blank line between the head and "layout".
    // Each copy of it spans 32 lines: blank, layout, runner, swans, lift and 27 rows.
    std::string layout = text.substr(second, third - second);
    size_t runnerAt = layout.find("runner");
    // Only the text up to the line's end is replaced, so a caller's runner line takes the place of
    // the built-in one whatever its values were.
    layout.replace(runnerAt, layout.find('\n', runnerAt) - runnerAt, runner);
    size_t liftAt = layout.find("lift");
    layout.replace(liftAt, layout.find('\n', liftAt) - liftAt, lift);
    return head + "\n" + layout;
}

}  // namespace

TEST(Pack, BuiltInLayoutsWrittenAsAPackReadBackTheSame) {
    Pack pack;
    std::string fault;
    // readPack gives 1 when the text reads whole and 0 with the fault filled in, so the fault is
    // shown only when the read fails.
    ASSERT_EQ(readPack(builtInText(), pack, fault), 1) << fault;
    EXPECT_EQ(pack.name, "eggrun");
    ASSERT_EQ(pack.layoutCount, LAYOUT_COUNT);
    for (int32_t layout = 0; layout < LAYOUT_COUNT; ++layout) {
        SCOPED_TRACE(layout);
        const PackLayout& read = pack.layouts[layout];
        // Tiles and swan starts are compared byte for byte against the built-in tables, so any
        // change in order or padding shows up.
        EXPECT_EQ(std::memcmp(read.tiles, LEVEL_TILES[layout], sizeof read.tiles), 0);
        EXPECT_EQ(read.runnerStart[0], RUNNER_START[layout][0]);
        EXPECT_EQ(read.runnerStart[1], RUNNER_START[layout][1]);
        EXPECT_EQ(std::memcmp(read.swanStart, SWAN_START[layout], sizeof read.swanStart), 0);
        EXPECT_EQ(read.liftColumn, LIFT_COLUMN[layout]);
    }
    // Writing back what was read must give the very same text: the reader and writer agree on one
    // form.
    EXPECT_EQ(packText(pack), builtInText());
}

// Comments, blank lines, CRLF and spaces change nothing; the digest names the layouts alone.
TEST(Pack, CommentsLineEndsAndNameLeaveTheLayoutsAndTheirDigest) {
    Pack plain, dressed, renamed;
    std::string fault;
    ASSERT_EQ(readPack(oneLayout(), plain, fault), 1) << fault;
    // The leading comment, CRLF ends, blank lines, indents and trailing comments are all things
    // the reader must skip.
    std::string text = "# my pack\r\n\r\n  pack Test   # its name\r\n";
    std::string body = oneLayout().substr(oneLayout().find('\n') + 1);
    // The body ends in a newline, so each find succeeds and at lands exactly on body.size() after
    // the last line.
    for (size_t at = 0; at < body.size();) {
        size_t end = body.find('\n', at);
        text += "\t" + body.substr(at, end - at) + "  # a comment\r\n\r\n";
        at = end + 1;
    }
    ASSERT_EQ(readPack(text, dressed, fault), 1) << fault;
    EXPECT_EQ(packText(dressed), packText(plain));
    ASSERT_EQ(readPack(oneLayout("pack Quite another name, é ü ✓"), renamed, fault), 1) << fault;
    EXPECT_EQ(renamed.name, "Quite another name, é ü ✓");
    // Only the name differs from plain, so equal digests show the name is left out of it.
    EXPECT_EQ(packDigest(renamed), packDigest(plain));
    EXPECT_EQ(packDigest(plain).size(), 16u);
    Pack other;
    ASSERT_EQ(readPack(oneLayout("pack Test", "runner 78 200"), other, fault), 1) << fault;
    // Moving the runner by one cell, 70 to 78, must change the digest.
    EXPECT_NE(packDigest(other), packDigest(plain));
}

// Every fault names its line and column and what is wrong; nothing past it is read.
TEST(Pack, FaultsNameTheirLineAndColumn) {
    // A valid row of 20 empty tiles, used to get past row 0 so that row 1 can carry the fault.
    std::string row = "00000000000000000000";
    struct Case {
        std::string text;
        const char* fault;
    } cases[] = {
        {"", "line 1: expected \"pack NAME\", the file holds nothing"},
        {"# only a comment\n", "line 2: expected \"pack NAME\""},
        {"layout\n", "line 1, column 1: expected \"pack NAME\" first"},
        {"pack\n", "line 1, column 5: the pack needs a name of 1 to 40 characters"},
        {"pack " + std::string(41, 'a') + "\n", "line 1, column 6: the pack's name has 41 characters; it may have 1 to 40"},
        {"pack a\x01" "b\n", "line 1, column 7: the pack's name holds a control character"},
        {"pack a\xff\n", "line 1, column 7: the pack's name is not UTF-8 text"},
        {"pack P\n", "line 2: the pack holds no layout; it needs 1 to 8"},
        {"pack P\nlevel\n", "line 2, column 1: expected \"layout\""},
        {"pack P\nlayout 2\n", "line 2, column 8: unexpected \"2\" after \"layout\""},
        {"pack P\nlayout\n", "line 3: the file ends in layout 1, before its \"runner X Y\" line"},
        {"pack P\nlayout\nrunner 70\n", "line 3, column 10: runner needs 2 values: \"runner X Y\""},
        {"pack P\nlayout\nrunner 70 -8\n", "line 3, column 11: the runner's y must be a whole number from 0 to 2147483647, not \"-8\""},
        {"pack P\nlayout\nrunner 70 200 1\n", "line 3, column 15: unexpected \"1\" after \"runner X Y\""},
        {"pack P\nlayout\nrunner 70 200\nswans 0,0\n", "line 4, column 10: swans needs 8 values"},
        {"pack P\nlayout\nrunner 70 200\nswans 0,0 0,0 0;0 0,0 0,0 0,0 0,0 0,0\n",
         "line 4, column 15: swan slot 2 is C,R (column and row), not \"0;0\""},
        {"pack P\nlayout\nrunner 70 200\nswans 0,0 0,0 0,0 0,x 0,0 0,0 0,0 0,0\n",
         "line 4, column 21: swan slot 3's row must be a whole number"},
        {"pack P\nlayout\nrunner 70 200\nswans 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0\nlift 21\n",
         "line 5, column 6: the lift's column must be a whole number from 0 to 20, not \"21\""},
        {"pack P\nlayout\nrunner 70 200\nswans 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0\nlift 0\n" + row + "\n0000000005\n",
         "line 7, column 10: row 1 holds \"5\", no tile: the tiles are the digits 0 to 4"},
        {"pack P\nlayout\nrunner 70 200\nswans 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0\nlift 0\n" + row + "\n0000\n",
         "line 7, column 1: row 1 has 4 tiles; a row has 20"},
        {"pack P\nlayout\nrunner 70 200\nswans 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0\nlift 0\n" + row + "\n",
         "line 7: the file ends in layout 1 after 1 of its 27 rows"},
        {oneLayout() + oneLayout().substr(oneLayout().find('\n') + 1) + "zzz\n", "line 66, column 1: expected \"layout\""},
        {std::string(PACK_MOST_BYTES + 1, '#'), "the file is larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        Pack pack;
        std::string fault;
        EXPECT_EQ(readPack(c.text, pack, fault), 0) << c.text;
        // Only the start of the fault is compared, so wording after the expected text is free to
        // change.
        EXPECT_EQ(fault.compare(0, std::strlen(c.fault), c.fault), 0) << fault << "\n  wanted: " << c.fault;
    }
    // A ninth layout is one too many.
    std::string nine = "pack Nine\n";
    std::string body = oneLayout().substr(oneLayout().find('\n') + 1);
    for (int32_t i = 0; i < 9; ++i) nine += body;
    Pack pack;
    std::string fault;
    EXPECT_EQ(readPack(nine, pack, fault), 0);
    EXPECT_EQ(fault, "line " + std::to_string(3 + 8 * 32) + ", column 1: a pack holds at most 8 layouts");
}

TEST(Pack, FilesOverTheLimitOrMissingAreRefusedUnread) {
    std::string folder = makeTempDir();
    Pack pack;
    std::string fault;
    // The padding is all comment, so the file would read well if the size limit were not enforced.
    // Its refusal shows the size is checked first.
    writeFile(folder + "/big.pack", oneLayout() + std::string(PACK_MOST_BYTES, '#'));
    EXPECT_EQ(loadPack(folder + "/big.pack", pack, fault), 0);
    EXPECT_EQ(fault, "cannot read " + folder + "/big.pack: it is larger than 64 KiB");
    EXPECT_EQ(loadPack(folder + "/none.pack", pack, fault), 0);
    // After the path, the fault carries the system's own message for a missing file.
    EXPECT_EQ(fault, "cannot read " + folder + "/none.pack: No such file or directory");
    writeFile(folder + "/one.pack", oneLayout());
    EXPECT_EQ(loadPack(folder + "/one.pack", pack, fault), 1) << fault;
}

// Level n plays the pack's layout n % its count; the swan slots and the cage follow the level.
TEST(Pack, LevelsPlayThePacksLayoutsInTurn) {
    Pack pack;
    builtInPack(pack, "three");
    // Only the first three slots play. Slot 0 becomes built-in layout 5, slot 1 stays built-in
    // layout 1, and slot 2 is built-in layout 2 with its runner moved to x 100.
    pack.layoutCount = 3;
    pack.layouts[0] = pack.layouts[5];
    pack.layouts[2].runnerStart[0] = 100;
    playPack(pack);
    ASSERT_NE(packInPlay(), nullptr);
    EXPECT_EQ(layoutsInPlay(), 3);
    struct Case {
        int32_t level, layout, builtIn;
    } cases[] = {{0, 0, 5}, {1, 1, 1}, {2, 2, 2}, {3, 0, 5}, {25, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        startNewGame(c.level);
        // startNewGame alone is not checked here. The tiles, runner, lift and cage are read only
        // after resetLevel has set up the level.
        resetLevel();
        EXPECT_EQ(layoutOfLevel(c.level), c.layout);
        // tileAt takes column then row, while the tables are indexed row then column.
        EXPECT_EQ(tileAt(0, 26), LEVEL_TILES[c.builtIn][26][0]);
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
                ASSERT_EQ(tileAt(column, row), LEVEL_TILES[c.builtIn][row][column]);
            }
        }
        // Only slot 2's runner was moved; every other case must match its built-in source.
        EXPECT_EQ(runner.x, c.layout == 2 ? 100 : RUNNER_START[c.builtIn][0]);
        EXPECT_EQ(lift.column, LIFT_COLUMN[c.builtIn]);
        // The cage goes by the level number, not by which layout it plays.
        EXPECT_EQ(flyer.caged, c.level <= LAST_CAGED_LEVEL ? 1 : 0);
    }
    // Play goes back to the built-in eight, as the count check shows, so later tests do not
    // inherit this three-layout pack.
    playLayouts(nullptr, 0);
    EXPECT_EQ(layoutsInPlay(), LAYOUT_COUNT);
}
