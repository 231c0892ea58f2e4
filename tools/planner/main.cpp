// eggrun-planner: finds, for one level, an input movie that takes all twelve eggs without losing
// a life, by searching the real game (swans and rand() included) headless.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drive/command_line.h"
#include "drive/headless.h"
#include "files/whole_number.h"
#include "gate/pack_gate.h"
#include "tools/planner/plan.h"

// A movie that cannot be written also exits with EXIT_NOT_SOLVED rather than EXIT_BAD_OPTION.
static const int EXIT_SOLVED = 0;
static const int EXIT_NOT_SOLVED = 1;
static const int EXIT_BAD_OPTION = 2;

// Playing frames before the time runs out: 900 time units of 10 frames.
static const int32_t DEFAULT_MAX_FRAMES = 8900;

static const char USAGE[] =
    "usage: eggrun-planner --level N [--levels PACK] [--out FILE] [--assets DIR] [--max-frames N]\n"
    "Searches the real game for an input movie that clears level N (0 or more) with no life\n"
    "lost, and writes it to FILE (default: standard output) for eggrun-sim --start-level N.\n"
    "With --levels it plays the layouts of the level pack PACK, proven playable first.\n"
    "Progress goes to standard error. Exit status: 0 solved, 1 not solved, 2 bad option.\n";

// The largest level or frame count an option takes.
static const int32_t MAX_COUNT = 999999999;

// No option here is a bare flag; every one takes a value, so the last else branch can only be
// --assets.
static const char* const FLAGS[] = {nullptr};
static const char* const VALUED[] = {"--level", "--levels", "--max-frames", "--out", "--assets", nullptr};

int main(int argc, char** argv) {
    // -1 marks that --level was not given; readWholeNumber admits only 0 to MAX_COUNT, so any
    // level that was read is at least 0.
    int32_t level = -1;
    int32_t maxFrames = DEFAULT_MAX_FRAMES;
    std::string outPath;
    std::string assetRoot;
    std::string packPath;
    CommandLine line = readCommandLine(argc, argv, "eggrun-planner", USAGE, FLAGS, VALUED);
    std::string option, value;
    int read;
    while ((read = nextOption(line, option, value)) > 0) {
        if (option == "--level") {
            if (!readWholeNumber(value, 0, MAX_COUNT, level)) return refuseCommandLine(line, "--level needs a whole number") + EXIT_BAD_OPTION;
        } else if (option == "--max-frames") {
            if (!readWholeNumber(value, 0, MAX_COUNT, maxFrames)) return refuseCommandLine(line, "--max-frames needs a whole number") + EXIT_BAD_OPTION;
        } else if (option == "--levels") {
            packPath = value;
        } else if (option == "--out") {
            outPath = value;
        } else {
            assetRoot = value;
        }
    }
    if (read < 0) return EXIT_BAD_OPTION;
    if (level < 0) return refuseCommandLine(line, "--level is needed") + EXIT_BAD_OPTION;
    // Static storage keeps the pack for the whole run. Any result other than PACK_PLAYED ends the
    // run with status 2.
    static Pack pack;
    if (!packPath.empty() && playPackFile("eggrun-planner", packPath, pack) != PACK_PLAYED) return EXIT_BAD_OPTION;

    Plan plan;
    // stopHeadless is called on every path after planning, whether or not a plan was found.
    if (!planLevel(level, assetRoot.c_str(), maxFrames, plan, stderr)) {
        stopHeadless();
        return EXIT_NOT_SOLVED;
    }
    // The plan is played again from the start of play; it counts only if the level ends on its
    // very last frame with no life lost.
    int32_t replayed = replayPlan(plan, stderr);
    stopHeadless();
    if (!replayed) return EXIT_NOT_SOLVED;
    std::fprintf(stderr, "solved level %d in %zu playing frames, %d lives, time left %d\n",
                 static_cast<int>(level), plan.held.size(), static_cast<int>(plan.livesLeft),
                 static_cast<int>(plan.timeLeft));

    std::string text = movieText(plan);
    // Without --out the movie goes to standard output, while progress stays on standard error.
    FILE* out = outPath.empty() ? stdout : std::fopen(outPath.c_str(), "w");
    if (out == nullptr) {
        std::fprintf(stderr, "eggrun-planner: cannot write %s\n", outPath.c_str());
        return EXIT_NOT_SOLVED;
    }
    std::fwrite(text.data(), 1, text.size(), out);
    // Only a file is closed; a failed close is reported as not solved, as a failed open is.
    if (out != stdout && std::fclose(out) != 0) {
        std::fprintf(stderr, "eggrun-planner: writing %s failed\n", outPath.c_str());
        return EXIT_NOT_SOLVED;
    }
    return EXIT_SOLVED;
}
