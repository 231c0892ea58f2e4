// The game's entry point: read the command line, start up, run the frame loop until the title
// screen quits, shut down.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "shell/demo.h"
#include "shell/loop.h"
#include "shell/movie.h"
#include "shell/recording.h"

// A screen to save after a pass.
struct GameShot {
    int32_t pass;
    std::string path;
};

// What the command line asks for.
struct GameOptions {
    std::string recordPath;  // --record: write the run as a movie
    std::string replayPath;  // --replay: play a movie instead of the keyboard
    std::vector<GameShot> shots;
};

static const char USAGE[] =
    "usage: eggrun [--record FILE] [--replay FILE] [--shot P:FILE]...\n"
    "  --record FILE   write the whole run as an input movie to FILE while playing\n"
    "  --replay FILE   play the movie FILE in the window; ESC ends it\n"
    "  --shot P:FILE   after pass P, save the screen to FILE as a BMP (may be given many times)\n";

static int badOption(const std::string& message) {
    std::fprintf(stderr, "eggrun: %s\n%s", message.c_str(), USAGE);
    return 0;
}

// A whole non-negative decimal number that fits in 32 bits.
static int parsePassNumber(const std::string& text, int32_t& value) {
    if (text.empty() || text.size() > 10) return 0;
    int64_t total = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        total = total * 10 + (c - '0');
    }
    if (total > INT32_MAX) return 0;
    value = static_cast<int32_t>(total);
    return 1;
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
        if (option != "--record" && option != "--replay" && option != "--shot") {
            return badOption("unknown option " + option);
        }
        if (value == nullptr || value[0] == '\0') return badOption(option + " needs a value");
        ++i;
        if (option == "--record") {
            options.recordPath = value;
        } else if (option == "--replay") {
            options.replayPath = value;
        } else {
            const char* colon = std::strchr(value, ':');
            GameShot shot;
            if (colon == nullptr || colon[1] == '\0' || !parsePassNumber(std::string(value, colon), shot.pass)) {
                return badOption("--shot needs PASS:FILE, not " + std::string(value));
            }
            shot.path = colon + 1;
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

int main(int argc, char** argv) {
    GameOptions options;
    if (!parseGameOptions(argc, argv, options)) return 2;
    std::vector<MovieEvent> replayEvents;
    int32_t replayEndPasses = -1;
    if (!options.replayPath.empty() && !loadReplay(options.replayPath, replayEvents, replayEndPasses)) return 2;
    std::string error;
    if (!options.recordPath.empty() && !startRecording(options.recordPath, error)) {
        std::fprintf(stderr, "eggrun: %s\n", error.c_str());
        return 2;
    }

    StartupOptions startup = {"", 1};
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
        for (const GameShot& shot : options.shots) {
            if (shot.pass == pass && SDL_SaveBMP(assets.screen, shot.path.c_str()) != 0) {
                std::fprintf(stderr, "eggrun: cannot save %s: %s\n", shot.path.c_str(), SDL_GetError());
                status = 1;
            }
        }
    }
    if (!finishRecording(error)) {
        std::fprintf(stderr, "eggrun: %s\n", error.c_str());
        status = 1;
    }
    shutDownAndHandOver();
    // Only reached when the menu program could not be started, as on a desktop.
    return status;
}
