// The status line, the cage, the tiles and the tally frame, read back from the real screen.
#include <gtest/gtest.h>

#include "draw/frame.h"
#include "draw/sprite.h"

#include <string>
#include "shell/assets.h"
#include "shell/game.h"
#include "tests/support.h"
#include "world/playfield.h"

namespace {

// Colour indices of the fixture pictures.
Uint8 digitColour(int d) { return static_cast<Uint8>(0x40 + d); }
// The numbers sheet holds the life icon as an 8-by-2 block at (48, 19), to the right of the cage's
// first strip, so the two never overlap.
const Uint8 LIFE_COLOUR = 0x90;
const Uint8 CAGE_COLOURS[] = {0xa1, 0xa2, 0xa3, 0xa4, 0xa5};
const Uint8 STRIP_COLOUR = 0x13;
Uint8 tileColour(int code) { return static_cast<Uint8>(0x60 + code); }

// Builds the three sheets the frame code reads from coloured blocks, so each screen pixel read
// back tells which sheet area was drawn there.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        openTestScreen();
        SDL_FillRect(assets.screen, nullptr, 0);
        // Digit d fills columns 10d to 10d + 9 of the top 9 rows, so a drawn digit's colour minus
        // 0x40 gives d back.
        assets.numbersSheet = makeSheet(100, 66, 0);
        for (int d = 0; d < 10; ++d) fillSheet(assets.numbersSheet, 10 * d, 0, 10, 9, digitColour(d));
        fillSheet(assets.numbersSheet, 48, 19, 8, 2, LIFE_COLOUR);
        fillSheet(assets.numbersSheet, 0, 18, 48, 16, CAGE_COLOURS[0]);
        for (int strip = 1; strip < 5; ++strip) {
            fillSheet(assets.numbersSheet, 0, 26 + 8 * strip, 48, 8, CAGE_COLOURS[strip]);
        }
        // Colour 0 is the key, so the sheet's unfilled black areas leave the screen below them as
        // it was.
        SDL_SetColorKey(assets.numbersSheet, SDL_SRCCOLORKEY, 0);
        assets.frontendSheet = makeSheet(320, 56, STRIP_COLOUR);
        assets.blocksSheet = makeSheet(16, 32, 0);
        for (int code = 1; code <= 4; ++code) fillSheet(assets.blocksSheet, 0, 8 * code - 8, 16, 8, tileColour(code));
        // One life is the life in play, so by default drawLives shows no icon.
        lives = 1;
    }
    void TearDown() override {
        SDL_FreeSurface(assets.numbersSheet);
        SDL_FreeSurface(assets.frontendSheet);
        SDL_FreeSurface(assets.blocksSheet);
    }
    // The digit shown at a screen column on a line.
    int digitAt(int x, int y) { return screenPixel(x, y) - 0x40; }
};

// Only the last count digits are drawn, padded with zeros, from column 56 for x 23; for example
// 1234567 with 6 digits shows 234567.
TEST_F(Frame, NumbersShowExactlyTheirCountOfDigits) {
    struct Case {
        int32_t value;
        int32_t count;
        const char* shown;
    };
    const Case cases[] = {
        {50, 6, "000050"},
        {1234567, 6, "234567"},
        {100, 2, "00"},
        {7, 1, "7"},
    };
    for (const Case& c : cases) {
        SDL_FillRect(assets.screen, nullptr, 0);
        drawNumber(23, 0, c.value, c.count);
        std::string shown;
        for (int i = 0; i < c.count; ++i) shown += static_cast<char>('0' + digitAt(56 + 10 * i, 4));
        EXPECT_EQ(shown, c.shown) << c.value;
        EXPECT_EQ(screenPixel(56 + 10 * c.count, 4), 0) << "nothing after the units digit";
    }
    SDL_FillRect(assets.screen, nullptr, 0);
    // A count of zero or below draws nothing at all.
    drawNumber(23, 0, 99, 0);
    drawNumber(23, 0, 99, -3);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(screenPixel(x, 4), 0);
}

// Five lives give four icons, each 8 columns wide and 2 lines tall, covering columns 54 to 85.
TEST_F(Frame, OneLifeIconPerLifeBeyondTheOneInPlay) {
    lives = 5;
    drawLives();
    for (int x : {54, 61, 62, 70, 78, 85}) EXPECT_EQ(screenPixel(x, 10), LIFE_COLOUR) << x;
    EXPECT_EQ(screenPixel(54, 11), LIFE_COLOUR);
    EXPECT_EQ(screenPixel(54, 12), 0);
    EXPECT_EQ(screenPixel(86, 10), 0);
    SDL_FillRect(assets.screen, nullptr, 0);
    lives = 1;
    drawLives();
    EXPECT_EQ(screenPixel(54, 10), 0);
}

TEST_F(Frame, StatusValuesLandInTheirPlaces) {
    score = 1234;
    level = 99;
    bonus = 980;
    timeLeft = 45;
    drawStatusValues();
    // The score's six digits start at column 56, so the units digit 4 sits at columns 106 to 115.
    EXPECT_EQ(digitAt(56, 0), 0);     // score 001234
    EXPECT_EQ(digitAt(115, 8), 4);
    EXPECT_EQ(digitAt(54, 14), 1);    // the fixed digit
    EXPECT_EQ(digitAt(128, 22), 0);   // level 100 shows as 00
    EXPECT_EQ(digitAt(147, 14), 0);
    EXPECT_EQ(digitAt(204, 14), 0);   // bonus 0980
    EXPECT_EQ(digitAt(243, 14), 0);
    EXPECT_EQ(digitAt(224, 14), 8);
    EXPECT_EQ(digitAt(290, 14), 0);   // time 045
    EXPECT_EQ(digitAt(319, 14), 5);
}

TEST_F(Frame, CageStripsLandOnTheirLines) {
    drawCage();
    const int firstLines[] = {26, 41, 48, 56, 63};
    for (int strip = 0; strip < 5; ++strip) {
        EXPECT_EQ(screenPixel(0, firstLines[strip]), CAGE_COLOURS[strip]) << strip;
        EXPECT_EQ(screenPixel(47, firstLines[strip]), CAGE_COLOURS[strip]) << strip;
    }
    EXPECT_EQ(screenPixel(0, 70), CAGE_COLOURS[4]);
    EXPECT_EQ(screenPixel(0, 71), 0);
    EXPECT_EQ(screenPixel(48, 26), 0);  // pictures are never scaled
}

TEST_F(Frame, UpperTileCoversTheSharedLine) {
    // Rows 1 and 2 land at lines 37 and 44; each picture is 8 lines, so line 44 is shared.
    setTile(0, 1, TILE_FLOOR);
    setTile(0, 2, TILE_LADDER);
    setTile(19, 26, TILE_GRAIN);
    drawPlayingFrame();
    EXPECT_EQ(screenPixel(0, 37), tileColour(TILE_FLOOR));
    EXPECT_EQ(screenPixel(0, 44), tileColour(TILE_FLOOR));
    EXPECT_EQ(screenPixel(0, 45), tileColour(TILE_LADDER));
    EXPECT_EQ(screenPixel(0, 51), tileColour(TILE_LADDER));
    EXPECT_EQ(screenPixel(304, 224), tileColour(TILE_GRAIN));
    EXPECT_EQ(screenPixel(319, 231), tileColour(TILE_GRAIN));
    // An empty cell leaves the black background.
    EXPECT_EQ(screenPixel(40, 100), 0);
}

// A tally frame redraws only the status line. Clearing the screen and emptying the egg's cell
// shows that no tile is drawn again, while the mark at (200, 200) shows that pixels below the
// status line are kept.
TEST_F(Frame, TallyFrameRedrawsTheStatusOverTheLastPlayingFrame) {
    setTile(5, 10, TILE_EGG);
    lives = 2;
    drawPlayingFrame();
    Uint8 egg = screenPixel(80, screenLine(32 + 80));
    ASSERT_EQ(egg, tileColour(TILE_EGG));
    SDL_FillRect(assets.screen, nullptr, 0);  // anything below the strips must survive as it is
    setTile(5, 10, TILE_EMPTY);
    score = 90;
    lives = 3;
    SDL_Rect mark = {200, 200, 4, 4};
    SDL_FillRect(assets.screen, &mark, 0x33);
    drawTallyFrame();
    EXPECT_EQ(screenPixel(200, 200), 0x33);
    // The score 90 puts its tens digit 9 at columns 96 to 105.
    EXPECT_EQ(digitAt(105, 4), 9);
    EXPECT_EQ(screenPixel(62, 10), LIFE_COLOUR);  // a life gained shows at once
    EXPECT_EQ(screenPixel(0, 26), 0);             // no cage, no tiles: nothing else is drawn
}

}  // namespace
