// eggrun-sim: replays an input movie through the game's own frame loop without a display and
// writes the state after every pass.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drive/best_score.h"
#include "drive/demo.h"
#include "drive/dump.h"
#include "drive/headless.h"
#include "drive/movie.h"
#include "drive/program.h"
#include "drive/shots.h"
#include "files/whole_number.h"
#include "shell/assets.h"
#include "shell/game.h"

struct Options {
    std::string eventsPath;
    int32_t passes = 100000;
    int32_t startLevel = 0;
    std::string dumpPath;
    std::vector<ScreenShot> shots;
    std::string assetRoot;
    std::string bestScorePath;  // none: no best score is read, shown or written
    int demo = 0;
};

static const char USAGE[] =
    "usage: eggrun-sim [--events FILE] [--passes N] [--start-level N] [--dump FILE|-]\n"
    "                  [--shot P:FILE]... [--assets DIR] [--best-score FILE] [--demo]\n";

static int badOption(const std::string& message) {
    std::fprintf(stderr, "eggrun-sim: %s\n%s", message.c_str(), USAGE);
    return 0;
}

static int parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--help" || option == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        if (option == "--demo") {
            options.demo = 1;
            continue;
        }
        if (option != "--events" && option != "--passes" && option != "--start-level" &&
            option != "--dump" && option != "--shot" && option != "--assets" && option != "--best-score") {
            return badOption("unknown option " + option);
        }
        if (value == nullptr) return badOption(option + " needs a value");
        ++i;
        if (option == "--events") {
            options.eventsPath = value;
        } else if (option == "--passes") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.passes)) return badOption("--passes needs a whole number, not " + std::string(value));
        } else if (option == "--start-level") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.startLevel)) return badOption("--start-level needs a whole number, not " + std::string(value));
        } else if (option == "--dump") {
            options.dumpPath = value;
        } else if (option == "--shot") {
            ScreenShot shot;
            if (!parseScreenShot(value, shot)) return badOption("--shot needs PASS:FILE, not " + std::string(value));
            options.shots.push_back(shot);
        } else if (option == "--best-score") {
            options.bestScorePath = value;
        } else {
            options.assetRoot = value;
        }
    }
    return 1;
}

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;

    Movie movie;
    if (!options.eventsPath.empty()) {
        std::string error;
        if (!loadMovie(options.eventsPath, movie, error)) {
            std::fprintf(stderr, "eggrun-sim: %s: %s\n", options.eventsPath.c_str(), error.c_str());
            return 2;
        }
        if (!movie.warning.empty()) std::fprintf(stderr, "eggrun-sim: %s: %s\n", options.eventsPath.c_str(), movie.warning.c_str());
    }
    FILE* dump = nullptr;
    if (options.dumpPath == "-") {
        dump = stdout;
    } else if (!options.dumpPath.empty()) {
        dump = std::fopen(options.dumpPath.c_str(), "w");
        if (dump == nullptr) {
            std::fprintf(stderr, "eggrun-sim: --dump: cannot write %s\n", options.dumpPath.c_str());
            return 2;
        }
    }

    if (startHeadless(options.assetRoot.c_str(), options.startLevel, movie.events) != 0) {
        if (dump != nullptr && dump != stdout) std::fclose(dump);
        return 1;
    }
    if (!options.bestScorePath.empty()) useBestScoreFile(options.bestScorePath);
    if (options.demo) enableDemo();
    int status = 0;
    while (programPasses() < options.passes && !loopDone) {
        int32_t pass = programPasses();
        runHeadlessPass();
        if (dump != nullptr) {
            std::string line = stateLine(pass);
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), dump);
        }
        if (!saveScreenShots(options.shots, pass, "eggrun-sim")) status = 1;
    }
    if (dump != nullptr && dump != stdout && std::fclose(dump) != 0) {
        std::fprintf(stderr, "eggrun-sim: writing %s failed\n", options.dumpPath.c_str());
        status = 1;
    }
    // As the game does when it ends, a game still going is over too.
    if (stopHeadless() != 0) status = 1;
    return status;
}
