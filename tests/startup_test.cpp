// Start-up failures, run as child processes in a folder of their own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "shell/assets.h"
#include "tests/support.h"

namespace {

const char* const SHEETS[] = {"start", "blocks", "frontend", "numbers", "runner", "swans", "quillo"};

// A folder holding every picture the game loads, each a small plain sheet.
std::string folderWithPictures() {
    std::string folder = makeTempDir();
    openTestScreen();
    std::string graphics = folder + "/graphics";
    mkdir(graphics.c_str(), 0755);
    for (const char* name : SHEETS) {
        SDL_Surface* sheet = makeSheet(8, 8, 0x10);
        SDL_SaveBMP(sheet, (graphics + "/" + name + ".bmp").c_str());
        SDL_FreeSurface(sheet);
    }
    return folder;
}

TEST(Startup, MissingPictureIsNamedAndEndsWithStatusOne) {
    std::string folder = folderWithPictures();
    std::remove((folder + "/graphics/runner.bmp").c_str());
    ChildResult result = runChild("cd " + folder + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                  programCommand("eggrun"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("graphics/runner.bmp"), std::string::npos) << result.output;
}

TEST(Startup, NoVideoModeEndsWithStatusOne) {
    std::string folder = folderWithPictures();
    ChildResult result = runChild("cd " + folder + " && SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy " +
                                  programCommand("eggrun"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("screen"), std::string::npos) << result.output;
}

TEST(Startup, SheetsLoadWithTheirColourKeys) {
    std::string folder = folderWithPictures();
    SDL_Quit();
    StartupOptions options = {folder.c_str(), 0};
    ASSERT_EQ(startUp(options), 0);
    EXPECT_EQ(assets.screen->format->BitsPerPixel, 8);
    EXPECT_FALSE(assets.startSheet->flags & SDL_SRCCOLORKEY);
    EXPECT_FALSE(assets.blocksSheet->flags & SDL_SRCCOLORKEY);
    EXPECT_FALSE(assets.frontendSheet->flags & SDL_SRCCOLORKEY);
    for (SDL_Surface* keyed : {assets.numbersSheet, assets.runnerSheet, assets.swansSheet, assets.quilloSheet}) {
        EXPECT_TRUE(keyed->flags & SDL_SRCCOLORKEY);
        EXPECT_EQ(keyed->format->colorkey, 0u);
    }
    releaseAssets();
}

}  // namespace
