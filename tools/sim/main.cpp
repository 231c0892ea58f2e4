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
#include "tools/sim/summary.h"

struct Options {
    std::string eventsPath;
    int32_t passes = 100000;
    int32_t startLevel = 0;
    int startLevelGiven = 0;
    std::string dumpPath;
    std::vector<ScreenShot> shots;
    std::string assetRoot;
    std::string bestScorePath;  // none: no best score is read, shown or written
    std::string packPath;       // --levels: a level pack in place of the built-in layouts
    std::string provenPackPath; // --proven-levels: one its caller has proven, played unproven
    int demo = 0;
    std::string summaryPath;    // --summary: one line on how the run ended and which games ended
    int drawing = 1;            // --no-drawing: 0
};

static const char USAGE[] =
    "usage: eggrun-sim [--events FILE] [--passes N] [--start-level N] [--dump FILE|-]\n"
    "                  [--shot P:FILE]... [--assets DIR] [--best-score FILE] [--demo]\n"
    "                  [--levels FILE | --proven-levels FILE] [--summary FILE|-] [--no-drawing]\n";

static const char* const FLAGS[] = {"--demo", "--no-drawing", nullptr};
static const char* const VALUED[] = {"--events", "--passes", "--start-level", "--dump", "--shot", "--assets",
                                     "--best-score", "--levels", "--summary", "--proven-levels", nullptr};

static int parseOptions(int argc, char** argv, Options& options) {
    CommandLine line = readCommandLine(argc, argv, "eggrun-sim", USAGE, FLAGS, VALUED);
    std::string option, value;
    int read;
    while ((read = nextOption(line, option, value)) > 0) {
        if (option == "--demo") {
            options.demo = 1;
        } else if (option == "--no-drawing") {
            options.drawing = 0;
        } else if (option == "--summary") {
            options.summaryPath = value;
        } else if (option == "--events") {
            options.eventsPath = value;
        } else if (option == "--passes") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.passes)) return refuseCommandLine(line, "--passes needs a whole number, not " + value);
        } else if (option == "--start-level") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.startLevel)) return refuseCommandLine(line, "--start-level needs a whole number, not " + value);
            options.startLevelGiven = 1;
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
        } else if (option == "--proven-levels") {
            options.provenPackPath = value;
        } else {
            options.assetRoot = value;
        }
    }
    if (read == 0 && !options.packPath.empty() && !options.provenPackPath.empty()) {
        return refuseCommandLine(line, "--levels and --proven-levels name one pack: give one of them");
    }
    if (read == 0 && !options.drawing && !options.shots.empty()) {
        return refuseCommandLine(line, "--shot needs the frames drawn: leave out --no-drawing");
    }
    return read == 0;
}

// A pack its caller has proven already (the high-score service proves its packs once, at its
// start): read and played without proving it again, and the movie refused when it names
// another pack. Returns 0, or 2 once it has said why.
static int32_t playProvenPack(const std::string& path, Pack& pack, const Movie& movie, const std::string& moviePath) {
    std::string fault;
    if (!loadPack(path, pack, fault)) {
        std::fprintf(stderr, "eggrun-sim: %s: %s\n", path.c_str(), fault.c_str());
        return 2;
    }
    playPack(pack);
    fault = moviePackFault(movie);
    if (fault.empty()) return 0;
    std::fprintf(stderr, "eggrun-sim: %s: %s\n", moviePath.c_str(), fault.c_str());
    return 2;
}

// Opens FILE for writing, or standard output for "-"; says why on stderr when it cannot.
static FILE* openOutput(const std::string& path, const char* option) {
    if (path == "-") return stdout;
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) std::fprintf(stderr, "eggrun-sim: %s: cannot write %s\n", option, path.c_str());
    return file;
}

// Closes what openOutput opened; 0 when the writing failed (said on stderr).
static int closeOutput(FILE* file, const std::string& path) {
    if (file == stdout) return std::fflush(stdout) == 0;
    if (std::fclose(file) == 0) return 1;
    std::fprintf(stderr, "eggrun-sim: writing %s failed\n", path.c_str());
    return 0;
}

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;

    Movie movie;
    if (!loadProgramMovie("eggrun-sim", options.eventsPath, movie)) return 2;
    // A practice run's new games start at its level; a --start-level given must agree with it.
    if (movie.practiceLevel >= 0) {
        if (options.startLevelGiven && options.startLevel != movie.practiceLevel) {
            std::fprintf(stderr, "eggrun-sim: %s is a practice run of level %d; --start-level %d disagrees\n",
                         options.eventsPath.c_str(), movie.practiceLevel, options.startLevel);
            return 2;
        }
        options.startLevel = movie.practiceLevel;
    }
    static Pack pack;
    int32_t gate = 0;
    if (!options.provenPackPath.empty()) {
        gate = playProvenPack(options.provenPackPath, pack, movie, options.eventsPath);
    } else {
        gate = playPackAndMovie("eggrun-sim", options.packPath, pack, movie, options.eventsPath);
    }
    if (gate != 0) return gate;
    FILE* dump = nullptr;
    if (!options.dumpPath.empty() && (dump = openOutput(options.dumpPath, "--dump")) == nullptr) return 2;
    FILE* summaryFile = nullptr;
    if (!options.summaryPath.empty() && (summaryFile = openOutput(options.summaryPath, "--summary")) == nullptr) {
        if (dump != nullptr) closeOutput(dump, options.dumpPath);
        return 2;
    }

    drawHeadlessFrames(options.drawing);
    if (startHeadless(options.assetRoot.c_str(), options.startLevel, movie.events) != 0) {
        if (dump != nullptr) closeOutput(dump, options.dumpPath);
        if (summaryFile != nullptr) closeOutput(summaryFile, options.summaryPath);
        return 1;
    }
    if (!options.bestScorePath.empty()) useBestScoreFile(options.bestScorePath);
    if (options.demo) enableDemo();
    int status = 0;
    RunSummary summary;
    startSummary(summary);
    while (programPasses() < options.passes && !loopDone) {
        int32_t pass = programPasses();
        runHeadlessPass();
        if (dump != nullptr) {
            std::string line = stateLine(pass);
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), dump);
        }
        watchSummaryPass(summary, pass);
        if (!saveScreenShots(options.shots, pass, "eggrun-sim")) status = 1;
    }
    if (dump != nullptr && !closeOutput(dump, options.dumpPath)) status = 1;
    if (summaryFile != nullptr) {
        std::string line = summaryLine(summary, programPasses(), movie) + "\n";
        std::fwrite(line.data(), 1, line.size(), summaryFile);
        if (!closeOutput(summaryFile, options.summaryPath)) status = 1;
    }
    // As the game does when it ends, a game still going is over too.
    if (stopHeadless() != 0) status = 1;
    return status;
}
