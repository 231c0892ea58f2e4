// The game's entry point: start up, run the frame loop until the title screen quits, shut down.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "shell/assets.h"
#include "shell/best_score.h"
#include "shell/folders.h"
#include "shell/game.h"
#include "shell/gamepad.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "shell/present.h"

#ifndef EGGRUN_HANDHELD
#define EGGRUN_HANDHELD 0
#endif

// What the desktop game's command line sets; the handheld's game reads no command line.
struct GameOptions {
    WindowOptions window;
};

// The best score's file: in the player's data folder on the desktop, in the game's own folder
// (the working directory) on the handheld.
static const char BEST_SCORE_FILE[] = "best-score";
// The player's own pad layout, in the settings folder.
static const char PAD_MAPPING_FILE[] = "gamepad.txt";

static const char USAGE[] =
    "usage: eggrun [--scale N] [--fullscreen]\n"
    "  --scale N      show the 320x240 screen N times as large (1 to 20; default: the largest\n"
    "                 that fits the desktop)\n"
    "  --fullscreen   start full screen; F11 or Alt+Enter switches while playing\n";

// A whole number from low to high, nothing else.
static int parseWhole(const char* text, int32_t low, int32_t high, int32_t& value) {
    if (text == nullptr || *text == '\0' || std::strlen(text) > 9) return 0;
    int32_t total = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return 0;
        total = total * 10 + (*c - '0');
    }
    if (total < low || total > high) return 0;
    value = total;
    return 1;
}

// Reads the command line into options. Returns 1, or 0 after saying what is wrong.
static int parseGameOptions(int argc, char** argv, GameOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (std::strcmp(option, "--fullscreen") == 0) {
            options.window.fullscreen = 1;
        } else if (std::strcmp(option, "--scale") == 0) {
            if (!parseWhole(value, 1, MAX_WINDOW_SCALE, options.window.scale)) {
                std::fprintf(stderr, "eggrun: --scale needs a whole number from 1 to %d\n%s", MAX_WINDOW_SCALE, USAGE);
                return 0;
            }
            ++i;
        } else {
            std::fprintf(stderr, "eggrun: unknown option %s\n%s", option, USAGE);
            return 0;
        }
    }
    return 1;
}

int main(int argc, char** argv) {
    StartupOptions startup = {"", 1};
    std::string gameFiles;
    if (!EGGRUN_HANDHELD) {
        GameOptions options = {{0, 0}};
        if (!parseGameOptions(argc, argv, options)) return 2;
        useDesktopWindow(options.window);
        useDesktopGamepads();
        std::string settings = playerFolder("XDG_CONFIG_HOME", ".config");
        if (!settings.empty()) loadPadMapping((settings + "/" + PAD_MAPPING_FILE).c_str());
        std::string lookedIn;
        if (!findGameFiles(gameFiles, lookedIn)) {
            std::fprintf(stderr, "eggrun: cannot find the game's pictures and sounds (graphics/start.bmp); looked in %s\n",
                         lookedIn.c_str());
            return 1;
        }
        startup.assetRoot = gameFiles.c_str();
        std::string data = playerFolder("XDG_DATA_HOME", ".local/share");
        if (data.empty()) {
            std::fprintf(stderr, "eggrun: no HOME or XDG_DATA_HOME: the best score is not kept\n");
        } else {
            useBestScoreFile(data + "/" + BEST_SCORE_FILE);
        }
    } else {
        useBestScoreFile(BEST_SCORE_FILE);
    }
    if (startUp(startup) != 0) return 1;
    resetFrameLoop();
    while (!loopDone) runFramePass();
    // A game still going when the program ends has ended too.
    recordBestScore(score);
    shutDownAndHandOver();
    // Only reached when the menu program could not be started, as on a desktop.
    return 0;
}
