// Logical coordinates on the 320x240 screen, read back from the real 8-bit surface.
#include <gtest/gtest.h>

#include "draw/sprite.h"
#include "shell/assets.h"
#include "tests/support.h"

namespace {

TEST(Sprite, VerticalMappingTruncatesTowardZero) {
    const int32_t cases[][2] = {
        {0, 0},     {11, 10},   {16, 14},   {28, 26},   {32, 29},  {44, 41},
        {100, 93},  {130, 121}, {232, 217}, {240, 224}, {255, 238}, {-5, -4},
    };
    for (const auto& c : cases) EXPECT_EQ(screenLine(c[0]), c[1]) << "y " << c[0];
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        openTestScreen();
        SDL_FillRect(assets.screen, nullptr, 0);
        sheet = makeSheet(32, 32, 0x03);
        fillSheet(sheet, 0, 0, 4, 2, 0xe0);  // a marker in the top-left corner
    }
    void TearDown() override { SDL_FreeSurface(sheet); }
    SDL_Surface* sheet = nullptr;
};

TEST_F(Drawing, PicturesLandAtDoubledXAndScaledYUnscaled) {
    drawSprite(sheet, assets.screen, 0, 0, 50, 100, 4, 2);
    EXPECT_EQ(screenPixel(100, 93), 0xe0);
    EXPECT_EQ(screenPixel(103, 94), 0xe0);
    EXPECT_EQ(screenPixel(104, 93), 0x00);  // 4 pixels wide, not 8
    EXPECT_EQ(screenPixel(100, 95), 0x00);
    EXPECT_EQ(screenPixel(99, 93), 0x00);
}

TEST_F(Drawing, CornersAndClipping) {
    drawSprite(sheet, assets.screen, 0, 0, 0, 0, 4, 2);
    EXPECT_EQ(screenPixel(0, 0), 0xe0);
    // Logical (159, 255) is screen (318, 238); the rest is clipped, not wrapped.
    drawSprite(sheet, assets.screen, 0, 0, 159, 255, 32, 32);
    EXPECT_EQ(screenPixel(318, 238), 0xe0);
    EXPECT_EQ(screenPixel(319, 239), 0xe0);
    EXPECT_EQ(screenPixel(0, 2), 0x00);
    EXPECT_EQ(screenPixel(4, 0), 0x00);
    // Above the top: y -5 lands at line -4 and only the rows from line 0 down show.
    SDL_FillRect(assets.screen, nullptr, 0);
    fillSheet(sheet, 0, 0, 32, 32, 0x03);
    fillSheet(sheet, 0, 4, 32, 1, 0xe0);  // sheet row 4 lands on line 0
    drawSprite(sheet, assets.screen, 0, 0, 10, -5, 8, 8);
    EXPECT_EQ(screenPixel(20, 0), 0xe0);
    EXPECT_EQ(screenPixel(20, 1), 0x03);
    EXPECT_EQ(screenPixel(20, 4), 0x00);
}

TEST_F(Drawing, ColourKeyLeavesValueZeroTransparent) {
    SDL_FillRect(assets.screen, nullptr, 0x1f);
    fillSheet(sheet, 2, 0, 2, 2, 0x00);
    SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, 0);
    drawSprite(sheet, assets.screen, 0, 0, 0, 0, 4, 2);
    EXPECT_EQ(screenPixel(0, 0), 0xe0);
    EXPECT_EQ(screenPixel(2, 0), 0x1f);
}

TEST_F(Drawing, MissingSheetDrawsNothing) {
    drawSprite(nullptr, assets.screen, 0, 0, 0, 0, 4, 2);
    EXPECT_EQ(screenPixel(0, 0), 0x00);
}

}  // namespace
