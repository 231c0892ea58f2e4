// The swans: their choice of way at a cell, the random numbers it draws, eating, the step
// pace, contact with the runner and the pictures drawn.
#include <gtest/gtest.h>

#include <cstdlib>

#include "actors/runner.h"
#include "actors/swans.h"
#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/game.h"
#include "tests/support.h"
#include "world/playfield.h"

namespace {

const int32_t SWAN_ROW = 25;  // the row the swans of these grids occupy; they walk on row 26

// The grids below are the bottom four rows of the playfield, rows 23 to 26.
const int GRID_ROWS = 4;

// A platform from column 0 to 4.
const char* const SHORT_PLATFORM[GRID_ROWS] = {
    "....................",
    "....................",
    "....................",
    "#####...............",
};

// A platform from column 15 to 19.
const char* const RIGHT_PLATFORM[GRID_ROWS] = {
    "....................",
    "....................",
    "....................",
    "...............#####",
};

// A ladder leading down out of the right end of a platform, and one leading up from its left end.
const char* const CORNERS[GRID_ROWS] = {
    "H...................",
    "H...................",
    "H...................",
    "####H...............",
};

// A free-standing ladder at column 5.
const char* const BARE_LADDER[GRID_ROWS] = {
    ".....H..............",
    ".....H..............",
    ".....H..............",
    ".....H..............",
};

// Ladder cells in the floor: at column 2 with floor on its left only, at columns 8 and 9 with
// floor left of the pair, at columns 15 and 16 with no floor beside them.
const char* const BRIDGES[GRID_ROWS] = {
    "....................",
    "....................",
    "....................",
    "##H...##HH.....HH...",
};

// A ladder that leads up and down through a platform at column 5: four ways open there.
const char* const CROSSING[GRID_ROWS] = {
    ".....H..............",
    ".....H..............",
    ".....H..............",
    "#####H#####.........",
};

// A ladder at column 5 that reaches one row above the swans' row: up needs it two rows above,
// so only down, right and left are open at its foot.
const char* const LADDER_FOOT[GRID_ROWS] = {
    "....................",
    ".....H..............",
    ".....H..............",
    "#####H#####.........",
};

// Grain at columns 3 and 6 of a platform.
const char* const GRAIN_PLATFORM[GRID_ROWS] = {
    "....................",
    "....................",
    "...:..:.............",
    "##########..........",
};

// Grain under the swan's start at column 1, an egg at column 3, the platform ends at column 3.
const char* const GRAIN_UNDERFOOT[GRID_ROWS] = {
    "....................",
    "....................",
    ".:.o................",
    "####................",
};

// A level with no swans, the grid replaced by a hand-drawn one.
void setUpGrid(const char* const* rows) {
    setUpPlay(8);
    loadRows(rows, GRID_ROWS);
}

// Slot 0 holds a walking swan standing on the cell.
Swan& placeSwan(int32_t column, int32_t row, int32_t direction) {
    Swan& swan = swans[0];
    swan = Swan{};
    swan.x = CELL_SIZE * column;
    swan.y = CELL_SIZE * row;
    swan.direction = direction;
    return swan;
}

// Runs the decision after seeding the generator and tells how many numbers it drew: the next
// number after it is looked up in the sequence of the same seed.
int drawsDuringDecision(unsigned seed, Swan& swan) {
    std::srand(seed);
    chooseSwanDirection(swan);
    int next = std::rand();
    std::srand(seed);
    for (int drawn = 0; drawn < 4; ++drawn) {
        if (std::rand() == next) return drawn;
    }
    return -1;
}

// Ten frames: one swan step.
void stepOnce() {
    for (int frame = 0; frame < SWAN_STEP_FRAMES; ++frame) updateSwans();
}

}  // namespace

TEST(SwanDecision, FixedChoicesDrawNoRandomNumbers) {
    struct Case {
        const char* name;
        const char* const* grid;
        int32_t column;
        int32_t direction;
        int32_t expected;
    };
    const Case cases[] = {
        {"walking on along a platform", SHORT_PLATFORM, 2, DIR_RIGHT, DIR_RIGHT},
        {"end of a platform turns back", SHORT_PLATFORM, 4, DIR_RIGHT, DIR_LEFT},
        {"column 0 facing left: outside is closed", SHORT_PLATFORM, 0, DIR_LEFT, DIR_RIGHT},
        {"column 19 facing right: outside is closed", RIGHT_PLATFORM, 19, DIR_RIGHT, DIR_LEFT},
        // One open way means turning round, even when it is the way ahead.
        {"one way open straight ahead still reverses", SHORT_PLATFORM, 0, DIR_RIGHT, DIR_LEFT},
        {"corner: ahead closed, takes the ladder down", CORNERS, 4, DIR_RIGHT, DIR_DOWN},
        {"corner: ahead closed, takes the ladder up", CORNERS, 0, DIR_LEFT, DIR_UP},
        {"a ladder down beside the way on: walks on", CORNERS, 4, DIR_LEFT, DIR_LEFT},
        {"two open, neither ahead nor back: the highest", BARE_LADDER, 5, DIR_RIGHT, DIR_DOWN},
        {"climbing on up a bare ladder", BARE_LADDER, 5, DIR_UP, DIR_UP},
        {"a ladder cell with floor underfoot carries", BRIDGES, 1, DIR_RIGHT, DIR_RIGHT},
        {"a ladder cell with floor beyond it carries", BRIDGES, 9, DIR_LEFT, DIR_LEFT},
        {"a ladder cell with no floor beside it does not", BRIDGES, 15, DIR_RIGHT, DIR_LEFT},
        {"nothing open: walks on right", SHORT_PLATFORM, 8, DIR_RIGHT, DIR_RIGHT},
        {"nothing open: walks on up", SHORT_PLATFORM, 8, DIR_UP, DIR_UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpGrid(c.grid);
        Swan& swan = placeSwan(c.column, SWAN_ROW, c.direction);
        EXPECT_EQ(drawsDuringDecision(777, swan), 0);
        EXPECT_EQ(swan.direction, c.expected);
        EXPECT_EQ(swan.eatCounter, 0);
    }
}

TEST(SwanDecision, ThreeWaysDrawOnceAndNeverGoBack) {
    struct Case {
        const char* name;
        int32_t direction;
        int32_t even;  // the choice on an even number
        int32_t odd;
    };
    // At the foot of the short ladder: down, right and left are open.
    const Case cases[] = {
        {"walking right: back closed, two left", DIR_RIGHT, DIR_RIGHT, DIR_DOWN},
        {"climbing up: back is open, closed for the choice", DIR_UP, DIR_RIGHT, DIR_LEFT},
        // Three remain when the way back was closed already: never the middle one.
        {"climbing down: back was not open, three left", DIR_DOWN, DIR_RIGHT, DIR_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int evens = 0;
        int odds = 0;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            setUpGrid(LADDER_FOOT);
            Swan& swan = placeSwan(5, SWAN_ROW, c.direction);
            std::srand(seed);
            int first = std::rand();
            EXPECT_EQ(drawsDuringDecision(seed, swan), 1) << "seed " << seed;
            EXPECT_EQ(swan.direction, first % 2 == 0 ? c.even : c.odd) << "seed " << seed;
            (first % 2 == 0 ? evens : odds) += 1;
        }
        EXPECT_GT(evens, 0);
        EXPECT_GT(odds, 0);
    }
}

TEST(SwanDecision, FourWaysDrawOnceOrTwiceAndNeverGoBack) {
    int chosen[4] = {0, 0, 0, 0};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        setUpGrid(CROSSING);
        Swan& swan = placeSwan(5, SWAN_ROW, DIR_RIGHT);
        std::srand(seed);
        int first = std::rand();
        int second = std::rand();
        int draws = drawsDuringDecision(seed, swan);
        int32_t expected;
        if (first % 3 == 0) {
            EXPECT_EQ(draws, 1) << "seed " << seed;
            expected = DIR_UP;
        } else {
            EXPECT_EQ(draws, 2) << "seed " << seed;
            expected = second % 2 == 0 ? DIR_RIGHT : DIR_DOWN;
        }
        EXPECT_EQ(swan.direction, expected) << "seed " << seed;
        chosen[swan.direction] += 1;
    }
    EXPECT_EQ(chosen[DIR_LEFT], 0);
    EXPECT_GT(chosen[DIR_UP], 0);
    EXPECT_GT(chosen[DIR_RIGHT], 0);
    EXPECT_GT(chosen[DIR_DOWN], 0);
}

// Replays depend on the generator never being seeded. ctest runs every test in a fresh
// process, so nothing has drawn before this test.
TEST(SwanDecision, UnseededSequenceIsPinned) {
    EXPECT_EQ(std::rand(), 1804289383);
    EXPECT_EQ(std::rand(), 846930886);
    EXPECT_EQ(std::rand(), 1681692777);
    EXPECT_EQ(std::rand(), 1714636915);
}

TEST(SwanEating, FourStepsWithTheGrainGoneAtTheSecond) {
    struct Step {
        int32_t eatCounter;
        int32_t x;
        int32_t grainThere;
        int32_t animFrame;
    };
    struct Trace {
        const char* name;
        int32_t column;
        int32_t direction;
        int32_t grainColumn;
        int32_t grainTakenEarly;  // the runner takes the grain after the first step
        Step steps[7];
    };
    const Trace traces[] = {
        {"eating to the right", 2, DIR_RIGHT, 3, 0,
         {{1, 16, 1, 1}, {2, 16, 0, 0}, {3, 16, 0, 1}, {4, 16, 0, 0}, {0, 20, 0, 1},
          {0, 24, 0, 0}, {0, 28, 0, 1}}},
        {"eating to the left", 7, DIR_LEFT, 6, 0,
         {{1, 56, 1, 1}, {2, 56, 0, 0}, {3, 56, 0, 1}, {4, 56, 0, 0}, {0, 52, 0, 1},
          {0, 48, 0, 0}, {0, 44, 0, 1}}},
        {"the runner took the grain meanwhile", 2, DIR_RIGHT, 3, 1,
         {{1, 16, 1, 1}, {2, 16, 0, 0}, {3, 16, 0, 1}, {4, 16, 0, 0}, {0, 20, 0, 1},
          {0, 24, 0, 0}, {0, 28, 0, 1}}},
    };
    for (const Trace& trace : traces) {
        SCOPED_TRACE(trace.name);
        setUpGrid(GRAIN_PLATFORM);
        Swan& swan = placeSwan(trace.column, SWAN_ROW, trace.direction);
        for (int i = 0; i < 7; ++i) {
            const Step& want = trace.steps[i];
            if (trace.grainTakenEarly && i == 1) {
                setTile(trace.grainColumn, SWAN_ROW, TILE_EMPTY);
            }
            stepOnce();
            EXPECT_EQ(swan.eatCounter, want.eatCounter) << "step " << i + 1;
            EXPECT_EQ(swan.x, want.x) << "step " << i + 1;
            EXPECT_EQ(swan.y, CELL_SIZE * SWAN_ROW) << "step " << i + 1;
            EXPECT_EQ(swan.direction, trace.direction) << "step " << i + 1;
            EXPECT_EQ(swan.animFrame, want.animFrame) << "step " << i + 1;
            EXPECT_EQ(tileAt(trace.grainColumn, SWAN_ROW) == TILE_GRAIN, want.grainThere != 0)
                << "step " << i + 1;
        }
    }
}

TEST(SwanEating, NeverTheGrainUnderfootNorEggs) {
    struct Step {
        int32_t x;
        int32_t direction;
        int32_t eatCounter;
        int32_t grainThere;
    };
    // Out to the platform's end over the egg, back, and the meal starts from the next cell.
    const Step steps[] = {
        {12, DIR_RIGHT, 0, 1}, {16, DIR_RIGHT, 0, 1}, {20, DIR_RIGHT, 0, 1},
        {24, DIR_RIGHT, 0, 1}, {20, DIR_LEFT, 0, 1},  {16, DIR_LEFT, 0, 1},
        {16, DIR_LEFT, 1, 1},  {16, DIR_LEFT, 2, 0},
    };
    setUpGrid(GRAIN_UNDERFOOT);
    Swan& swan = placeSwan(1, SWAN_ROW, DIR_RIGHT);
    int i = 0;
    for (const Step& want : steps) {
        ++i;
        stepOnce();
        EXPECT_EQ(swan.x, want.x) << "step " << i;
        EXPECT_EQ(swan.direction, want.direction) << "step " << i;
        EXPECT_EQ(swan.eatCounter, want.eatCounter) << "step " << i;
        EXPECT_EQ(tileAt(1, SWAN_ROW) == TILE_GRAIN, want.grainThere != 0) << "step " << i;
        EXPECT_EQ(tileAt(3, SWAN_ROW), TILE_EGG) << "step " << i;
    }
}

TEST(SwanPace, StepsOnEveryTenthFrameOfACounterThatCarriesOver) {
    setUpGrid(SHORT_PLATFORM);
    Swan& swan = placeSwan(1, SWAN_ROW, DIR_RIGHT);
    swanFrameCounter = 7;  // left over from earlier levels
    // x after each frame: the first step comes with the count 10, the next with 20.
    const int32_t xs[] = {8, 8, 8, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 16, 16};
    int frame = 0;
    for (int32_t want : xs) {
        updateSwans();
        EXPECT_EQ(swan.x, want) << "frame " << frame++;
    }
    EXPECT_EQ(swanFrameCounter, 22);
}

TEST(SwanPace, CounterRunsWithEverySlotEmpty) {
    setUpPlay(8);
    for (int frame = 0; frame < 25; ++frame) updateSwans();
    EXPECT_EQ(swanFrameCounter, 25);
    for (const Swan& swan : swans) {
        EXPECT_EQ(swan.x, -1);
        EXPECT_EQ(swan.y, -1);
        EXPECT_EQ(swan.animFrame, 0);
    }
    // An empty slot lies at (-1, -1), which would touch a runner at the top left corner.
    runner.x = 0;
    runner.y = 0;
    checkSwanContact();
    EXPECT_EQ(gameState, STATE_PLAYING);
}

TEST(SwanContact, RangesAroundTheRunner) {
    struct Case {
        int32_t dx;
        int32_t dy;
        bool touches;
    };
    const Case cases[] = {
        {7, 0, true},   {-6, 0, true},  {8, 0, false},  {-7, 0, false},
        {0, 15, true},  {0, -11, true}, {0, 16, false}, {0, -12, false},
        {7, 15, true},  {-6, -11, true}, {8, 15, false}, {-6, -12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        setUpPlay(8);
        runner.x = 60;
        runner.y = 100;
        // The last slot, eating: every slot is tested, eating or not.
        swans[7] = Swan{60 + c.dx, 100 + c.dy, DIR_LEFT, 2, 0};
        checkSwanContact();
        EXPECT_EQ(gameState, c.touches ? STATE_LIFE_LOST : STATE_PLAYING);
    }
}

TEST(SwanContact, NoLifeLostOnceTheLevelIsDone) {
    setUpPlay(8);
    runner.x = 60;
    runner.y = 100;
    swans[0] = Swan{60, 100, DIR_RIGHT, 0, 0};
    gameState = STATE_LEVEL_DONE;
    checkSwanContact();
    EXPECT_EQ(gameState, STATE_LEVEL_DONE);
}

TEST(SwanDrawing, PictureAndPlaceByDirectionMealAndFrame) {
    openTestScreen();
    // Ten bands of 20 rows, band k in colour 20 + k, so the band drawn tells the source y.
    SDL_Surface* sheet = makeSheet(32, 200, 0);
    for (int band = 0; band < 10; ++band) fillSheet(sheet, 0, 20 * band, 32, 20, 20 + band);
    assets.swansSheet = sheet;

    struct Case {
        int32_t direction;
        int32_t eatCounter;
        int32_t animFrame;
        int32_t sourceY;
        int32_t shift;  // drawn x less x
    };
    const Case cases[] = {
        {DIR_RIGHT, 0, 0, 0, 0},    {DIR_RIGHT, 0, 1, 20, 0},   {DIR_RIGHT, 1, 0, 60, 0},
        {DIR_RIGHT, 2, 1, 80, 0},   {DIR_RIGHT, 3, 1, 60, 0},   {DIR_RIGHT, 4, 0, 0, 0},
        {DIR_LEFT, 0, 0, 100, -6},  {DIR_LEFT, 0, 1, 120, -6},  {DIR_LEFT, 1, 1, 160, -6},
        {DIR_LEFT, 2, 0, 180, -6},  {DIR_LEFT, 3, 0, 160, -6},  {DIR_LEFT, 4, 1, 100, -6},
        {DIR_UP, 0, 0, 40, 0},      {DIR_UP, 0, 1, 140, -7},    {DIR_DOWN, 0, 0, 40, 0},
        {DIR_DOWN, 0, 1, 140, -7},
    };
    const int32_t x = 40;
    const int32_t y = 80;
    const int line = screenLine(y + 19);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " eating "
                                        << c.eatCounter << " frame " << c.animFrame);
        SDL_FillRect(assets.screen, nullptr, 0);
        setUpPlay(8);
        swans[3] = Swan{x, y, c.direction, c.eatCounter, c.animFrame};
        drawSwans();
        int left = 2 * (x + c.shift);
        Uint8 colour = static_cast<Uint8>(20 + c.sourceY / 20);
        EXPECT_TRUE(pictureAt(left, line, 32, 20, colour));
    }

    // Empty slots draw nothing.
    SDL_FillRect(assets.screen, nullptr, 0);
    setUpPlay(8);
    drawSwans();
    for (int py = 0; py < 240; ++py) {
        for (int px = 0; px < 320; ++px) ASSERT_EQ(screenPixel(px, py), 0);
    }
    assets.swansSheet = nullptr;
    SDL_FreeSurface(sheet);
}
