// The game's entry point: read the command line, start up, run the frame loop until the title
// screen quits, shut down.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "shell/best_score.h"
#include "shell/demo.h"
#include "shell/folders.h"
#include "shell/game.h"
#include "shell/gamepad.h"
#include "shell/loop.h"
#include "shell/movie.h"
#include "shell/platform.h"
#include "shell/present.h"
#include "shell/recording.h"
#include "shell/shots.h"
#include "shell/whole_number.h"

#ifndef EGGRUN_HANDHELD
#define EGGRUN_HANDHELD 0
#endif

// What the desktop game's command line sets; the handheld's game reads no command line.
struct GameOptions {
    WindowOptions window;
    std::string recordPath;  // --record: write the run as a movie
    std::string replayPath;  // --replay: play a movie instead of the keyboard
    std::vector<ScreenShot> shots;
};

// The best score's file: in the player's data folder on the desktop, in the game's own folder
// (the working directory) on the handheld.
static const char BEST_SCORE_FILE[] = "best-score";
// The player's own pad layout, in the settings folder.
static const char PAD_MAPPING_FILE[] = "gamepad.txt";

static const char USAGE[] =
    "usage: eggrun [--scale N] [--fullscreen] [--record FILE] [--replay FILE] [--shot P:FILE]...\n"
    "  --scale N       show the 320x240 screen N times as large (1 to 20; default: the largest\n"
    "                  that fits the desktop)\n"
    "  --fullscreen    start full screen; F11 or Alt+Enter switches while playing\n"
    "  --record FILE   write the whole run as an input movie to FILE while playing\n"
    "  --replay FILE   play the movie FILE in the window; ESC ends it\n"
    "  --shot P:FILE   after pass P, save the screen to FILE as a BMP (may be given many times)\n";

static int badOption(const std::string& message) {
    std::fprintf(stderr, "eggrun: %s\n%s", message.c_str(), USAGE);
    return 0;
}

// Reads the command line into options. Returns 1, or 0 after saying what is wrong.
static int parseGameOptions(int argc, char** argv, GameOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--help" || option == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        if (option == "--fullscreen") {
            options.window.fullscreen = 1;
            continue;
        }
        if (option != "--scale" && option != "--record" && option != "--replay" && option != "--shot") {
            return badOption("unknown option " + option);
        }
        if (value == nullptr || value[0] == '\0') return badOption(option + " needs a value");
        ++i;
        if (option == "--scale") {
            if (!readWholeNumber(value, 1, MAX_WINDOW_SCALE, options.window.scale)) {
                return badOption("--scale needs a whole number from 1 to " + std::to_string(MAX_WINDOW_SCALE));
            }
        } else if (option == "--record") {
            options.recordPath = value;
        } else if (option == "--replay") {
            options.replayPath = value;
        } else {
            ScreenShot shot;
            if (!parseScreenShot(value, shot)) return badOption("--shot needs PASS:FILE, not " + std::string(value));
            options.shots.push_back(shot);
        }
    }
    return 1;
}

// Reads the movie to replay and where its recorded run ended. Returns 1, or 0 after the
// headless runner's message: the file and its line, and what is wrong.
static int loadReplay(const std::string& path, std::vector<MovieEvent>& events, int32_t& endPasses) {
    std::string error, warning;
    if (!loadMovie(path, events, error, warning)) {
        std::fprintf(stderr, "eggrun: %s: %s\n", path.c_str(), error.c_str());
        return 0;
    }
    if (!warning.empty()) std::fprintf(stderr, "eggrun: %s: %s\n", path.c_str(), warning.c_str());
    // A movie the game recorded says how many passes the run had; others play until the loop ends.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while (file != nullptr && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    if (file != nullptr) std::fclose(file);
    MovieEnd end;
    endPasses = findMovieEnd(text, end) ? end.passes : -1;
    return 1;
}

// The desktop's own set-up: the window, the pads, where the game's files and the best score
// live. Returns 1, or 0 after saying which folders were searched for the game's files.
static int setUpDesktop(const GameOptions& options, std::string& gameFiles, StartupOptions& startup) {
    useDesktopWindow(options.window);
    useDesktopGamepads();
    std::string settings = playerFolder("XDG_CONFIG_HOME", ".config");
    if (!settings.empty()) loadPadMapping((settings + "/" + PAD_MAPPING_FILE).c_str());
    std::string lookedIn;
    if (!findGameFiles(gameFiles, lookedIn)) {
        std::fprintf(stderr, "eggrun: cannot find the game's pictures and sounds (graphics/start.bmp); looked in %s\n",
                     lookedIn.c_str());
        return 0;
    }
    startup.assetRoot = gameFiles.c_str();
    // A replay is someone else's game: it neither reads nor writes the player's best score.
    if (!options.replayPath.empty()) return 1;
    std::string data = playerFolder("XDG_DATA_HOME", ".local/share");
    if (data.empty()) {
        std::fprintf(stderr, "eggrun: no HOME or XDG_DATA_HOME: the best score is not kept\n");
    } else {
        useBestScoreFile(data + "/" + BEST_SCORE_FILE);
    }
    return 1;
}

int main(int argc, char** argv) {
    GameOptions options = {{0, 0}, "", "", {}};
    StartupOptions startup = {"", 1};
    std::string gameFiles;
    if (!EGGRUN_HANDHELD) {
        if (!parseGameOptions(argc, argv, options)) return 2;
    }
    std::vector<MovieEvent> replayEvents;
    int32_t replayEndPasses = -1;
    if (!options.replayPath.empty() && !loadReplay(options.replayPath, replayEvents, replayEndPasses)) return 2;
    if (!EGGRUN_HANDHELD) {
        if (!setUpDesktop(options, gameFiles, startup)) return 1;
    } else {
        useBestScoreFile(BEST_SCORE_FILE);
    }
    std::string error;
    if (!options.recordPath.empty() && !startRecording(options.recordPath, error)) {
        std::fprintf(stderr, "eggrun: %s\n", error.c_str());
        return 2;
    }

    if (startUp(startup) != 0) {
        finishRecording(error);
        return 1;
    }
    resetFrameLoop();
    int replaying = !options.replayPath.empty();
    if (replaying) {
        startReplay(replayEvents, replayEndPasses);
    } else {
        enableDemo();
    }
    int status = 0;
    for (int32_t pass = 0; !loopDone && !replayStopped; ++pass) {
        if (replaying) queueReplayPass();
        if (replayStopped) break;
        runFramePass();
        recordPass();
        if (!saveScreenShots(options.shots, pass, "eggrun")) status = 1;
    }
    if (!finishRecording(error)) {
        std::fprintf(stderr, "eggrun: %s\n", error.c_str());
        status = 1;
    }
    // A game still going when the program ends has ended too; a replayed one is not the
    // player's (no best score file is in use then).
    recordBestScore(score);
    shutDownAndHandOver();
    // Only reached when the menu program could not be started, as on a desktop.
    return status;
}
