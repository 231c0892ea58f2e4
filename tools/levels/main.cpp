// eggrun-levels: checks the eight built-in layouts, or the layouts of a level pack, and proves
// each playable by the runner's own movement; with --print or --print-pack it writes the
// built-in eight out for other tools.
#include <cstdio>
#include <string>
#include <vector>

#include "checker/layout_check.h"
#include "checker/pack_rules.h"
#include "checker/play_proof.h"
#include "drive/command_line.h"
#include "gate/proof_pool.h"
#include "world/pack.h"

// Each path in main and checkPackFile ends in one of these three; an unreadable pack also takes
// EXIT_BAD_OPTION, not EXIT_CHECK_FAILED.
static const int EXIT_ALL_HOLD = 0;
static const int EXIT_CHECK_FAILED = 1;
static const int EXIT_BAD_OPTION = 2;

// The name --print-pack gives the built-in eight.
static const char BUILT_IN_PACK_NAME[] = "eggrun";

static const char USAGE[] =
    "usage: eggrun-levels [--print | --print-pack] [--tables-only] [--stats] [--check PACK]\n"
    "Checks the eight built-in layouts and prints one line per broken rule.\n"
    "  --check PACK   read, check and prove the layouts of the level pack PACK instead; every\n"
    "                 breach is one line: PACK: layout N: cell (C, R): the rule in words\n"
    "  --print        write the layouts to standard output (a line \"layout N\",\n"
    "                 then 27 lines of 20 digits); broken rules then go to\n"
    "                 standard error\n"
    "  --print-pack   write the eight built-in layouts as a level pack named \"eggrun\"\n"
    "  --tables-only  check the tables alone, without the playability proof\n"
    "  --stats        also print, per built-in layout, the states the proof reached and\n"
    "                 its time\n"
    "  --help         show this text\n"
    "Exit status: 0 when every layout holds, 1 when a rule is broken, 2 for a bad option or a\n"
    "pack that cannot be read.\n";

// The options taking no value, each list ending in nullptr; VALUED holds the one option that takes
// a value, so nextOption hands back --check together with its path.
static const char* const FLAGS[] = {"--print", "--print-pack", "--tables-only", "--stats", nullptr};
static const char* const VALUED[] = {"--check", nullptr};

// Reads, checks and proves a pack: every breach on standard output, then the verdict.
static int checkPackFile(const std::string& path, int32_t depth) {
    Pack pack;
    std::string fault;
    // An unreadable pack prints its fault to standard error only and exits 2, the same as a bad
    // option.
    if (!loadPack(path, pack, fault)) {
        std::fprintf(stderr, "eggrun-levels: %s: %s\n", path.c_str(), fault.c_str());
        return EXIT_BAD_OPTION;
    }
    std::vector<PackBreach> breaches;
    // At CHECK_PLAY the breaches come from provePackLayouts alone; at CHECK_TABLES each layout's
    // tables go through checkPackLayout one by one.
    if (depth == CHECK_PLAY) {
        breaches = provePackLayouts(pack, nullptr);
    } else {
        for (int32_t layout = 0; layout < pack.layoutCount; ++layout) {
            // checkPackLayout is given the layout counting from 1 (loop index 0 passes 1), while
            // packLayoutTables takes the index counting from 0.
            checkPackLayout(layout + 1, packLayoutTables(pack, layout), depth, breaches);
        }
    }
    for (const PackBreach& breach : breaches) std::printf("%s\n", breachLine(path, breach).c_str());
    // The verdict follows every breach line and counts them: one breach reads "1 breach", three
    // read "3 breaches".
    if (!breaches.empty()) {
        std::printf("%s: the pack %s is unsound: %zu %s\n", path.c_str(), pack.name.c_str(), breaches.size(),
                    breaches.size() == 1 ? "breach" : "breaches");
        return EXIT_CHECK_FAILED;
    }
    // With eight layouts and the full proof this reads "PATH: the pack NAME is sound: 8 layouts,
    // each proven playable".
    std::printf("%s: the pack %s is sound: %d layouts%s\n", path.c_str(), pack.name.c_str(),
                static_cast<int>(pack.layoutCount), depth == CHECK_PLAY ? ", each proven playable" : ", their tables");
    return EXIT_ALL_HOLD;
}

int main(int argc, char** argv) {
    bool print = false;
    bool printPack = false;
    bool stats = false;
    // The full proof is the default; only --tables-only lowers it.
    int32_t depth = CHECK_PLAY;
    std::string packPath;
    CommandLine line = readCommandLine(argc, argv, "eggrun-levels", USAGE, FLAGS, VALUED);
    std::string option, value;
    int read;
    // nextOption gives a positive value per option, 0 at the end and a negative value for a bad
    // one, so after the loop read is 0 or negative.
    while ((read = nextOption(line, option, value)) > 0) {
        if (option == "--print") {
            print = true;
        } else if (option == "--print-pack") {
            printPack = true;
        } else if (option == "--tables-only") {
            depth = CHECK_TABLES;
        } else if (option == "--stats") {
            stats = true;
        } else {
            // Every flag is matched above, so the only option left is --check.
            packPath = value;
        }
    }
    if (read < 0) return EXIT_BAD_OPTION;
    // A pack path takes over: --print, --print-pack and --stats are then ignored, while
    // --tables-only still sets the depth.
    if (!packPath.empty()) return checkPackFile(packPath, depth);

    // The printed layouts are read by other tools, so the report keeps out of their way.
    FILE* report = print || printPack ? stderr : stdout;
    std::vector<std::string> failures;
    // The tables of all layouts are checked first, then each layout is proved on its own so its
    // counts and time can be printed; the failures thus list every table breach before any play
    // breach, and with --tables-only the loop never runs and no total is printed.
    if (stats) {
        // The table rules for all, then the proof layout by layout with its counts.
        failures = checkAllLayouts(CHECK_TABLES);
        double total = 0;
        for (int32_t layout = 0; layout < LAYOUT_COUNT && depth == CHECK_PLAY; ++layout) {
            PlayProof proof;
            // withCounts is 1 here so that notBackAlive is counted for the report.
            provePlayable(layout, builtInLayout(layout), 1, proof);
            failures.insert(failures.end(), proof.failures.begin(), proof.failures.end());
            total += proof.seconds;
            std::fprintf(report,
                         "layout %d: %lld runner states (%lld with the lift's phase), %lld edges, "
                         "%lld frames stepped, %lld hovering, %lld stranded in the air, %lld not back "
                         "alive, %.2f s\n",
                         static_cast<int>(layout), static_cast<long long>(proof.states),
                         static_cast<long long>(proof.statePhases),
                         static_cast<long long>(proof.edges), static_cast<long long>(proof.steps),
                         static_cast<long long>(proof.hovering),
                         static_cast<long long>(proof.strandedInAir),
                         static_cast<long long>(proof.notBackAlive), proof.seconds);
        }
        if (depth == CHECK_PLAY) std::fprintf(report, "proof of all layouts: %.2f s\n", total);
    } else {
        failures = checkAllLayouts(depth);
    }
    // The layouts always go to standard output, even though the report has moved to standard
    // error; with both options the digits come before the pack text.
    if (print) printLayouts(stdout);
    if (printPack) {
        Pack pack;
        builtInPack(pack, BUILT_IN_PACK_NAME);
        std::fputs(packText(pack).c_str(), stdout);
    }
    for (const std::string& failure : failures) std::fprintf(report, "%s\n", failure.c_str());
    // The closing line is written only when the report shares standard output, so printed layouts
    // are never followed by it.
    if (failures.empty() && report == stdout) std::fprintf(report, "all %d layouts hold\n", LAYOUT_COUNT);
    return failures.empty() ? EXIT_ALL_HOLD : EXIT_CHECK_FAILED;
}
