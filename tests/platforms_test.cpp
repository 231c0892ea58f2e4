// The game on every build it ships for: the classic SDL 1.2 and sdl12-compat on the desktop,
// and the ARM build whose tests run under an emulator.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw/sprite.h"
#include "shell/assets.h"
#include "tests/support.h"

// sdl12-compat counts its versions from 1.2.50 on; the classic library ended at 1.2.15.
static const int FIRST_COMPAT_PATCH = 50;

// ./check names the library each of its runs must load (EGGRUN_EXPECT_SDL=classic or compat),
// so a run meant for sdl12-compat cannot pass on the classic library by mistake.
TEST(Platforms, LinkedSdlIsTheOneTheRunAskedFor) {
    const SDL_version* linked = SDL_Linked_Version();
    ASSERT_EQ(linked->major, 1);
    ASSERT_EQ(linked->minor, 2);
    const char* expected = std::getenv("EGGRUN_EXPECT_SDL");
    std::string library = expected == nullptr ? "" : expected;
    if (library == "compat") {
        EXPECT_GE(linked->patch, FIRST_COMPAT_PATCH);
    } else if (library == "classic") {
        EXPECT_LT(linked->patch, FIRST_COMPAT_PATCH);
    } else {
        EXPECT_EQ(library, "") << "EGGRUN_EXPECT_SDL is classic or compat";
    }
}

// Both libraries give the 8-bit screen the same default palette, 3 bits of red, 3 of green and
// 2 of blue, each stretched over 0..255; the game never sets one of its own.
TEST(Platforms, ScreenKeepsTheDefaultPalette) {
    openTestScreen();
    SDL_Palette* palette = assets.screen->format->palette;
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->ncolors, 256);
    for (int index = 0; index < 256; ++index) {
        int red = index & 0xe0;
        int green = (index << 3) & 0xe0;
        int blue = (index & 0x03) * 0x55;
        red |= red >> 3 | red >> 6;
        green |= green >> 3 | green >> 6;
        SCOPED_TRACE(index);
        EXPECT_EQ(palette->colors[index].r, red);
        EXPECT_EQ(palette->colors[index].g, green);
        EXPECT_EQ(palette->colors[index].b, blue);
    }
}

// A sheet with a palette of its own lands on the screen's nearest colours, the same on both
// libraries: the art looks the same whichever one the player has.
TEST(Platforms, SheetColoursMapToTheSameScreenIndices) {
    openTestScreen();
    struct Case {
        SDL_Color colour;
        Uint8 screenIndex;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0x00},        // black
        {{255, 255, 255, 0}, 0xff},  // white
        {{255, 0, 0, 0}, 0xe0},      // red
        {{0, 255, 0, 0}, 0x1c},      // green
        {{0, 0, 255, 0}, 0x03},      // blue
        {{250, 130, 60, 0}, 0xf1},   // no exact match: red 255, green 146, blue 85
        {{100, 100, 100, 0}, 0x6d},  // grey: red 109, green 109, blue 85
    };
    const int count = static_cast<int>(sizeof cases / sizeof cases[0]);
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, count, 1, 8, 0, 0, 0, 0);
    SDL_Color colours[count];
    for (int i = 0; i < count; ++i) colours[i] = cases[i].colour;
    SDL_SetColors(sheet, colours, 0, count);
    for (int i = 0; i < count; ++i) fillSheet(sheet, i, 0, 1, 1, static_cast<Uint8>(i));

    SDL_FillRect(assets.screen, nullptr, 0x55);
    drawSprite(sheet, assets.screen, 0, 0, 0, 0, count, 1);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screenPixel(i, 0), cases[i].screenIndex);
    }
    SDL_FreeSurface(sheet);
}

// sdl12-compat crashes on a blit onto no surface where the classic library refuses it; a
// sprite drawn before there is a screen draws nothing on both.
TEST(Platforms, SpriteWithoutTargetDrawsNothing) {
    openTestScreen();
    SDL_FillRect(assets.screen, nullptr, 0);
    SDL_Surface* sheet = makeSheet(8, 8, 0xe0);
    drawSprite(sheet, nullptr, 0, 0, 0, 0, 8, 8);
    drawSprite(nullptr, assets.screen, 0, 0, 0, 0, 8, 8);
    EXPECT_EQ(screenPixel(0, 0), 0);
    SDL_FreeSurface(sheet);
}

// A test that starts one of the project's programs runs it under the same emulator as the
// tests; here the test program lists its own tests.
TEST(Platforms, ChildProgramRunsOnThisBuild) {
    std::string command = programCommand("eggrun-tests") +
                          " --gtest_list_tests --gtest_filter=Platforms.ChildProgramRunsOnThisBuild";
    ChildResult child = runChild(command);
    EXPECT_EQ(child.status, 0) << command;
    EXPECT_NE(child.output.find("ChildProgramRunsOnThisBuild"), std::string::npos) << child.output;
}
