// Start-up from a folder of stand-in pictures: the sheets and their keys, a missing picture or
// screen, a missing audio driver; and the real game ended by SIGTERM.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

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

// Whether the process has a handler of its own for the signal, from /proc.
bool catchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The real game, from the repository folder with its own pictures and sounds, asked to stop by
// SIGTERM (as `timeout` or a desktop's log-out does) once it has shown the title (its screen
// saved after the first pass, when SDL has long taken the signal over and its event queue is
// ready): it shuts down in order and ends with status 0 within a second.
TEST(Startup, SigtermEndsTheGameWithStatusZero) {
    const int WAIT_STEP_MS = 10;
    const int STEPS_TO_START = 6000;  // the title within a minute, on a busy machine or an emulator
    const int STEPS_TO_END = 100;     // and the end within 1 s of the signal
    const char* emulator = std::getenv("EGGRUN_EMULATOR");
    const bool emulated = emulator != nullptr && emulator[0] != '\0';
    const std::string shot = makeTempDir() + "/title.bmp";
    std::string command = "cd '" + sourceDir() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec " +
                          programCommand("eggrun") + " --shot '1:" + shot + "'";
    pid_t pid = startChild(command);
    ASSERT_GE(pid, 0);
    int status = 0;
    int step = 0;
    while (step < STEPS_TO_START && !std::filesystem::exists(shot) && waitpid(pid, &status, WNOHANG) == 0) {
        usleep(WAIT_STEP_MS * 1000);
        ++step;
    }
    EXPECT_TRUE(std::filesystem::exists(shot)) << "the game never showed the title";
    // The emulator catches every signal for the program inside from its own start: /proc tells
    // only of a native game.
    if (!emulated) {
        EXPECT_TRUE(catchesSignal(pid, SIGTERM)) << "the game never took SIGTERM over";
    }
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the game ended before it was asked to";
    kill(pid, SIGTERM);
    step = 0;
    pid_t ended = 0;
    while (step < STEPS_TO_END && (ended = waitpid(pid, &status, WNOHANG)) == 0) {
        usleep(WAIT_STEP_MS * 1000);
        ++step;
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the game was still running a second after SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
