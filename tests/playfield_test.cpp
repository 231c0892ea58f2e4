// The playfield grid: bounded queries, the ladder footing rule, and the layout copy.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/support.h"
#include "world/levels.h"
#include "world/playfield.h"

namespace {

void fillPlayfield(int32_t code) {
    for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) setTile(column, row, code);
    }
}

struct Cell {
    int32_t column;
    int32_t row;
};

const Cell OUTSIDE[] = {
    {-1, 5}, {20, 0}, {3, -1}, {3, 27}, {-1, -1}, {20, 27}, {INT32_MIN, 5}, {5, INT32_MAX},
};

}  // namespace

TEST(Playfield, CellsOutsideTheGridReadEmptyAndGiveNoFooting) {
    fillPlayfield(TILE_FLOOR);
    setTile(19, 26, TILE_EGG);
    EXPECT_EQ(tileAt(19, 26), TILE_EGG);  // the bottom-right cell is inside
    EXPECT_EQ(tileAt(0, 0), TILE_FLOOR);
    for (const Cell& cell : OUTSIDE) {
        SCOPED_TRACE(testing::Message() << "cell (" << cell.column << ", " << cell.row << ")");
        EXPECT_EQ(tileAt(cell.column, cell.row), TILE_EMPTY);
        EXPECT_FALSE(isStandable(cell.column, cell.row));
    }
    fillPlayfield(TILE_LADDER);
    for (const Cell& cell : OUTSIDE) EXPECT_FALSE(isLadder(cell.column, cell.row));
}

TEST(Playfield, SetTileOutsideTheGridChangesNoCell) {
    for (int32_t i = 0; i < PLAYFIELD_COLUMNS * PLAYFIELD_ROWS; ++i) playfield.cells[i] = i % 5;
    Playfield before = playfield;
    for (const Cell& cell : OUTSIDE) setTile(cell.column, cell.row, TILE_FLOOR);
    EXPECT_EQ(std::memcmp(&before, &playfield, sizeof playfield), 0);

    // Inside, exactly the one cell changes: column-major, cell (c, r) at c * 27 + r.
    setTile(19, 25, TILE_FLOOR);
    before.cells[19 * PLAYFIELD_ROWS + 25] = TILE_FLOOR;
    EXPECT_EQ(std::memcmp(&before, &playfield, sizeof playfield), 0);
}

TEST(Playfield, LadderIsFootingOnlyBesideFloor) {
    struct Case {
        const char* bottomRow;
        int32_t column;
        bool standable;
    } cases[] = {
        {"#H..................", 1, true},   // floor on the left only
        {"..H#................", 2, true},   // floor on the right only
        {"..H.................", 2, false},  // no floor beside
        {".HHH................", 2, false},  // ladders beside are no floor
        {".oH:................", 2, false},  // nor are an egg and grain
        {"H#..................", 0, true},   // column 0 through the floor in column 1
        {"H...................", 0, false},  // the outside left of column 0 reads empty
        {"..................#H", 19, true},  // column 19 through the floor in column 18
        {"...................H", 19, false},
        {".....#..............", 5, true},  // a floor stands alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottomRow);
        const char* rows[] = {c.bottomRow};
        loadRows(rows, 1);
        EXPECT_EQ(isStandable(c.column, PLAYFIELD_ROWS - 1), c.standable);
    }
}

TEST(Playfield, EmptyEggAndGrainAreNeverFootingNorLadders) {
    const int32_t codes[] = {TILE_EMPTY, TILE_EGG, TILE_GRAIN};
    const Cell places[] = {{0, 0}, {7, 13}, {19, 26}};
    for (int32_t code : codes) {
        for (const Cell& place : places) {
            // Floor on both sides and ladders above and below.
            fillPlayfield(TILE_LADDER);
            setTile(place.column - 1, place.row, TILE_FLOOR);
            setTile(place.column + 1, place.row, TILE_FLOOR);
            setTile(place.column, place.row, code);
            SCOPED_TRACE(testing::Message() << "code " << code << " at (" << place.column << ", "
                                            << place.row << ")");
            EXPECT_FALSE(isStandable(place.column, place.row));
            EXPECT_FALSE(isLadder(place.column, place.row));
        }
    }
}

TEST(Levels, LoadLayoutCopiesEveryCellTransposed) {
    for (int32_t layout = 0; layout < LAYOUT_COUNT; ++layout) {
        fillPlayfield(9);  // no tile has this code, so a cell left unwritten shows
        loadLayout(layout);
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
                ASSERT_EQ(tileAt(column, row), LEVEL_TILES[layout][row][column])
                    << "layout " << layout << " cell (" << column << ", " << row << ")";
            }
        }
    }
}

TEST(Levels, LoadLayoutPutsKnownCellsInPlace) {
    // Each cell differs from the one at its mirrored position (row, column), so a copy
    // that swapped the two indices fails here.
    struct Known {
        int32_t layout;
        int32_t column;
        int32_t row;
        int32_t code;
    } known[] = {
        {0, 9, 15, TILE_FLOOR},   // the one-cell step
        {0, 1, 20, TILE_EGG},
        {1, 13, 14, TILE_EGG},
        {2, 3, 4, TILE_EGG},
        {3, 17, 3, TILE_EGG},
        {4, 19, 3, TILE_EGG},
        {5, 7, 3, TILE_EGG},
        {6, 15, 3, TILE_EGG},
        {7, 4, 3, TILE_EGG},
        {3, 11, 5, TILE_EMPTY},   // the lift shaft
    };
    for (const Known& cell : known) {
        loadLayout(cell.layout);
        EXPECT_EQ(tileAt(cell.column, cell.row), cell.code)
            << "layout " << cell.layout << " cell (" << cell.column << ", " << cell.row << ")";
        EXPECT_NE(tileAt(cell.row, cell.column), cell.code);
    }
}
