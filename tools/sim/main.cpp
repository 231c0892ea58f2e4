// eggrun-sim: replays an input movie through the game's own frame loop without a display and
// writes the state after every pass.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drive/best_score.h"
#include "drive/command_line.h"
#include "drive/demo.h"
#include "drive/dump.h"
#include "drive/headless.h"
#include "drive/movie.h"
#include "drive/program.h"
#include "drive/shots.h"
#include "files/whole_number.h"
#include "gate/pack_gate.h"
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
    std::string packPath;       // --levels: a level pack in place of the built-in layouts
    int demo = 0;
};

static const char USAGE[] =
    "usage: eggrun-sim [--events FILE] [--passes N] [--start-level N] [--dump FILE|-]\n"
    "                  [--shot P:FILE]... [--assets DIR] [--best-score FILE] [--demo]\n"
    "                  [--levels FILE]\n";

static const char* const FLAGS[] = {"--demo", nullptr};
static const char* const VALUED[] = {"--events", "--passes", "--start-level", "--dump", "--shot", "--assets",
                                     "--best-score", "--levels", nullptr};

static int parseOptions(int argc, char** argv, Options& options) {
    CommandLine line = readCommandLine(argc, argv, "eggrun-sim", USAGE, FLAGS, VALUED);
    std::string option, value;
    int read;
    while ((read = nextOption(line, option, value)) > 0) {
        if (option == "--demo") {
            options.demo = 1;
        } else if (option == "--events") {
            options.eventsPath = value;
        } else if (option == "--passes") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.passes)) return refuseCommandLine(line, "--passes needs a whole number, not " + value);
        } else if (option == "--start-level") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.startLevel)) return refuseCommandLine(line, "--start-level needs a whole number, not " + value);
        } else if (option == "--dump") {
            options.dumpPath = value;
        } else if (option == "--shot") {
            ScreenShot shot;
            if (!parseScreenShot(value.c_str(), shot)) return refuseCommandLine(line, "--shot needs PASS:FILE, not " + value);
            options.shots.push_back(shot);
        } else if (option == "--best-score") {
            options.bestScorePath = value;
        } else if (option == "--levels") {
            options.packPath = value;
        } else {
            options.assetRoot = value;
        }
    }
    return read == 0;
}

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;

    Movie movie;
    if (!loadProgramMovie("eggrun-sim", options.eventsPath, movie)) return 2;
    static Pack pack;
    int32_t gate = playPackAndMovie("eggrun-sim", options.packPath, pack, movie, options.eventsPath);
    if (gate != 0) return gate;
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
