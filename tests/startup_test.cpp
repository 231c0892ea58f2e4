// Start-up failures, run as child processes in a folder of their own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Whether the process has a handler of its own for the signal, from /proc.
bool catchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

std::string processName(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The real game, from the repository folder with its own pictures and sounds, asked to stop by
// SIGTERM (as `timeout` or a desktop's log-out does) once SDL has taken the signal over: it
// shuts down in order and ends with status 0 within a second.
TEST(Startup, SigtermEndsTheGameWithStatusZero) {
    const int WAIT_STEP_MS = 10;
    const int STEPS_TO_START = 500;   // the game must have started within 5 s
    const int STEPS_TO_END = 100;     // and end within 1 s of the signal
    const int SETTLE_MS = 300;
    const char* emulator = std::getenv("EGGRUN_EMULATOR");
    const bool emulated = emulator != nullptr && emulator[0] != '\0';
    std::string command = "cd '" + sourceDir() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec " +
                          programCommand("eggrun");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // SDL takes a signal over only from its default handling.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (emulated) {
        // The emulator catches every signal for the program inside from its own start, so /proc
        // cannot tell when SDL is ready: give the game two seconds to get there.
        usleep(2000 * 1000);
    } else {
        int step = 0;
        while (step < STEPS_TO_START && !(processName(pid) == "eggrun" && catchesSignal(pid, SIGTERM))) {
            usleep(WAIT_STEP_MS * 1000);
            ++step;
        }
        EXPECT_LT(step, STEPS_TO_START) << "the game never took SIGTERM over";
        // sdl12-compat takes the signal over a moment before its event queue is ready, and a
        // signal in between is lost: let start-up get past that.
        usleep(SETTLE_MS * 1000);
    }
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the game ended before it was asked to";
    kill(pid, SIGTERM);
    int step = 0;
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
