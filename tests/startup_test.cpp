// Start-up from a folder of stand-in pictures: the sheets and their keys, a missing picture or
// screen, and a missing audio driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/assets.h"
#include "shell/cues.h"
#include "tests/support.h"

namespace {

TEST(Startup, MissingPictureIsNamedAndEndsWithStatusOne) {
    std::string folder = makeStandInFolder(WITHOUT_SOUNDS);
    std::remove((folder + "/graphics/runner.bmp").c_str());
    ChildResult result = runChild("cd " + folder + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                  programCommand("eggrun"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("graphics/runner.bmp"), std::string::npos) << result.output;
}

TEST(Startup, NoVideoModeEndsWithStatusOne) {
    std::string folder = makeStandInFolder(WITHOUT_SOUNDS);
    ChildResult result = runChild("cd " + folder + " && SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy " +
                                  programCommand("eggrun"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("screen"), std::string::npos) << result.output;
}

TEST(Startup, SheetsLoadWithTheirColourKeys) {
    std::string folder = makeStandInFolder(WITHOUT_SOUNDS);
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

// A player whose SDL_AUDIODRIVER names a driver that is not there still gets the screen and the
// joystick, and a silent game. (One SDL_Init for audio, video and the joystick together leaves
// the joystick down under sdl12-compat here.)
TEST(Startup, WithoutTheAudioDriverKeepsScreenAndJoystick) {
    std::string folder = makeStandInFolder(WITHOUT_SOUNDS);
    setenv("SDL_AUDIODRIVER", "eggrun-no-such-driver", 1);
    StartupOptions options = {folder.c_str(), 1};
    int result = startUp(options);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    EXPECT_EQ(result, 0);
    EXPECT_NE(assets.screen, nullptr);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    playCue(CUE_JUMP);
    EXPECT_EQ(isCuePlaying(CUE_JUMP), 0);
    releaseAssets();
}

}  // namespace
