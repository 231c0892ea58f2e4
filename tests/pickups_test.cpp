// Pickups: which cells the runner's position takes from, eggs and grain with their points and
// sounds, the last egg, and the extra life at every multiple of 10000.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "actors/runner.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "tests/support.h"
#include "world/pickups.h"
#include "world/playfield.h"

namespace {

typedef std::pair<int32_t, int32_t> Cell;

const char* const EMPTY_ROW = "....................";

// Grain in row 0 and row 25 of column 0, in columns 6 to 9 of rows 22 to 25, and in column
// 19 of row 25; one egg far away so that no case ends the level.
void setUpGrain() {
    const char* const rows[] = {
        ":..................o", EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW,
        EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW,
        EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW,
        "......::::..........", "......::::..........", "......::::..........",
        ":.....::::.........:", "####################",
    };
    static_assert(sizeof rows / sizeof rows[0] == PLAYFIELD_ROWS, "one string per row");
    loadRows(rows, PLAYFIELD_ROWS);
    setUpPlay(0, true);
}

std::vector<Cell> grainCells() {
    std::vector<Cell> cells;
    for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            if (tileAt(column, row) == TILE_GRAIN) cells.push_back(Cell(column, row));
        }
    }
    return cells;
}

}  // namespace

TEST(CollectPickups, TakesFromTheCellsTheBodyOverlaps) {
    struct Case {
        int32_t x, y;
        std::vector<Cell> taken;
    };
    const Case cases[] = {
        {59, 200, {{7, 25}}},           // offset 3: its own column
        {60, 200, {}},                  // offset 4: neither column
        {61, 200, {{8, 25}}},           // offset 5: the next column
        {56, 200, {{7, 25}}},
        {63, 200, {{8, 25}}},
        {64, 199, {{8, 24}, {8, 23}}},  // between rows: that row and the one above
        {64, 200, {{8, 25}}},           // on a floor: its own row only
        {64, 197, {{8, 24}, {8, 23}}},
        {151, 200, {{19, 25}}},         // 151 / 8 is 18: offset 7 takes column 19
        {159, 200, {}},                 // only from 157 on is column 20 probed: outside
        {-1, 200, {{0, 25}}},           // -1 / 8 is column 0, offset -1
        {3, -3, {{0, 0}}},              // -3 / 8 is row 0, offset -3: no row above
        {3, 5, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        setUpGrain();
        std::vector<Cell> before = grainCells();
        runner.x = c.x;
        runner.y = c.y;
        collectPickups();
        std::vector<Cell> after = grainCells();
        std::vector<Cell> taken;
        for (const Cell& cell : before) {
            bool left = false;
            for (const Cell& still : after) left = left || still == cell;
            if (!left) taken.push_back(cell);
        }
        std::vector<Cell> expected = c.taken;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(taken, expected);
        EXPECT_EQ(score, 50 * static_cast<int32_t>(c.taken.size()));
        EXPECT_EQ(gameState, STATE_PLAYING);
    }
}

TEST(CollectPickups, LastEggAndGrainAboveInOneFrame) {
    loadTestChunks();
    const char* const rows[] = {"........:...........", "........o...........",
                                "####################"};
    loadRows(rows, 3);
    setUpPlay(0, true);
    runner.x = 64;
    runner.y = 203;  // between rows 24 and 25
    playCue(CUE_WALK);
    playCue(CUE_CLIMB);
    playCue(CUE_JUMP);
    playCue(CUE_FALL);
    collectPickups();
    EXPECT_EQ(gameState, STATE_LEVEL_DONE);
    EXPECT_EQ(score, 150);
    EXPECT_EQ(tileAt(8, 24), TILE_EMPTY);
    EXPECT_EQ(tileAt(8, 25), TILE_EMPTY);
    EXPECT_TRUE(isCuePlaying(CUE_EGG_PICKUP));
    EXPECT_TRUE(isCuePlaying(CUE_GRAIN_PICKUP));
    EXPECT_FALSE(isCuePlaying(CUE_WALK));
    EXPECT_FALSE(isCuePlaying(CUE_CLIMB));
    EXPECT_FALSE(isCuePlaying(CUE_JUMP));
    EXPECT_FALSE(isCuePlaying(CUE_FALL));
}

TEST(CollectAt, TheTwelfthEggEndsTheLevelWhereverTheOthersWere) {
    // Eggs in the four corners of the grid and eight more.
    const char* const rows[] = {
        "o..................o", EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW,
        EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW,
        "..o.o.o.o.o.o.o.o...", EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW,
        EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, EMPTY_ROW, "o..................o",
    };
    static_assert(sizeof rows / sizeof rows[0] == PLAYFIELD_ROWS, "one string per row");
    loadRows(rows, PLAYFIELD_ROWS);
    setUpPlay(0, true);
    const Cell eggs[] = {{2, 14}, {0, 0}, {4, 14}, {19, 0}, {6, 14}, {8, 14},
                         {10, 14}, {0, 26}, {12, 14}, {14, 14}, {16, 14}, {19, 26}};
    for (int egg = 0; egg < 12; ++egg) {
        ASSERT_EQ(tileAt(eggs[egg].first, eggs[egg].second), TILE_EGG);
        collectAt(eggs[egg].first, eggs[egg].second);
        EXPECT_EQ(score, 100 * (egg + 1));
        EXPECT_EQ(gameState, egg < 11 ? STATE_PLAYING : STATE_LEVEL_DONE) << "egg " << egg + 1;
    }
}

TEST(CollectAt, OnlyEggsAndGrainAreTaken) {
    const char* const rows[] = {"#H:o"};
    loadRows(rows, 1);
    setUpPlay(0, true);
    const Cell nothing[] = {{0, 26}, {1, 26}, {4, 26}, {-1, 26}, {20, 26}, {2, 27}, {2, -1}};
    for (const Cell& cell : nothing) collectAt(cell.first, cell.second);
    EXPECT_EQ(tileAt(0, 26), TILE_FLOOR);
    EXPECT_EQ(tileAt(1, 26), TILE_LADDER);
    EXPECT_EQ(score, 0);
    collectAt(2, 26);
    EXPECT_EQ(tileAt(2, 26), TILE_EMPTY);
    EXPECT_EQ(score, 50);
    collectAt(2, 26);  // taken stays taken
    EXPECT_EQ(score, 50);
    // The egg here is the last one.
    collectAt(3, 26);
    EXPECT_EQ(score, 150);
    EXPECT_EQ(gameState, STATE_LEVEL_DONE);
}

TEST(AddScore, ExtraLifeAtEveryMultipleOfTenThousand) {
    struct Case {
        int32_t score;
        int32_t code;    // the item taken, or 0 for a tally step of 10
        int32_t lives;   // from 5
    };
    const Case cases[] = {
        {9950, TILE_EGG, 6},     // carried past the multiple
        {9950, TILE_GRAIN, 6},   // landing exactly on it
        {9940, TILE_GRAIN, 5},   // 9990: short of it
        {19950, TILE_EGG, 6},
        {10000, TILE_GRAIN, 5},  // already past
        {9990, 0, 6},
        {9980, 0, 5},
        {0, TILE_EGG, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " code " << c.code);
        const char* const rows[] = {"o:o"};
        loadRows(rows, 1);
        setUpPlay(0, true);
        score = c.score;
        if (c.code == TILE_EGG) collectAt(0, 26);
        if (c.code == TILE_GRAIN) collectAt(1, 26);
        if (c.code == 0) addScore(10);
        EXPECT_EQ(lives, c.lives);
    }
}
