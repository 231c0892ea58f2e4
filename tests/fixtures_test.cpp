// The shared fixtures themselves: a test program leaves no folder behind, the picture probe
// sees a picture one pixel off, and a drawn playfield lands on the bottom rows.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <filesystem>
#include <string>

#include "shell/assets.h"
#include "tests/support.h"

namespace {

// A test that makes a stand-in folder, run as a program of its own with its temporary folders
// put under a folder of this test's: once it has ended, nothing of them is left.
TEST(Fixtures, ATestProgramRemovesItsTemporaryFoldersWhenItEnds) {
    std::string root = makeTempDir();
    ChildResult child = runChild("TMPDIR=" + root + " " + programCommand("eggrun-tests") +
                                 " --gtest_filter=Startup.SheetsLoadWithTheirColourKeys");
    ASSERT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("1 test"), std::string::npos) << child.output;
    EXPECT_TRUE(std::filesystem::is_empty(root)) << "left behind in " << root;
}

// A 6x4 picture at (100, 50): the probe passes it where it is and fails it one pixel off, or
// one pixel too large or too small, either way.
TEST(Fixtures, PictureProbeSeesAPictureOnePixelOff) {
    openTestScreen();
    struct Case {
        int left, top, width, height;
        bool matches;
    };
    const Case cases[] = {
        {100, 50, 6, 4, true},  {99, 50, 6, 4, false}, {101, 50, 6, 4, false}, {100, 49, 6, 4, false},
        {100, 51, 6, 4, false}, {100, 50, 5, 4, false}, {100, 50, 7, 4, false}, {100, 50, 6, 3, false},
        {100, 50, 6, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.width << "x" << c.height);
        SDL_FillRect(assets.screen, nullptr, 0);
        SDL_Rect picture = {100, 50, 6, 4};
        SDL_FillRect(assets.screen, &picture, 0x33);
        EXPECT_EQ(static_cast<bool>(pictureAt(c.left, c.top, c.width, c.height, 0x33)), c.matches);
    }
    // Against the screen's corner there is nothing beyond two of its sides to look at.
    SDL_FillRect(assets.screen, nullptr, 0x33);
    EXPECT_TRUE(pictureAt(0, 0, 320, 240, 0x33));
}

TEST(Fixtures, DrawnRowsFillTheBottomOfThePlayfield) {
    const char* const rows[] = {"#H", "o:.................#"};
    int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS];
    tilesFromRows(rows, 2, tiles);
    EXPECT_EQ(tiles[25][0], TILE_FLOOR);
    EXPECT_EQ(tiles[25][1], TILE_LADDER);
    EXPECT_EQ(tiles[25][2], TILE_EMPTY);  // a short row ends in empty cells
    EXPECT_EQ(tiles[26][0], TILE_EGG);
    EXPECT_EQ(tiles[26][1], TILE_GRAIN);
    EXPECT_EQ(tiles[26][19], TILE_FLOOR);
    EXPECT_EQ(tiles[24][0], TILE_EMPTY);

    const char* const wide[] = {"#####################"};
    EXPECT_NONFATAL_FAILURE(tilesFromRows(wide, 1, tiles), "wider than 20 cells");
    const char* const unknown[] = {"..x"};
    EXPECT_NONFATAL_FAILURE(tilesFromRows(unknown, 1, tiles), "no tile is drawn as 'x'");
}

}  // namespace
