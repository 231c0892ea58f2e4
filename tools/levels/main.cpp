// eggrun-levels: checks the eight built-in layouts, proves each playable by the runner's own
// movement and, with --print, writes them out for other tools.
#include <cstdio>
#include <cstring>

#include "tools/levels/layout_check.h"
#include "tools/levels/play_proof.h"

static const int EXIT_ALL_HOLD = 0;
static const int EXIT_CHECK_FAILED = 1;
static const int EXIT_BAD_OPTION = 2;

static void printUsage(FILE* out) {
    std::fprintf(out,
                 "usage: eggrun-levels [--print] [--tables-only] [--stats]\n"
                 "Checks the eight built-in layouts and prints one line per broken rule.\n"
                 "  --print        write the layouts to standard output (a line \"layout N\",\n"
                 "                 then 27 lines of 20 digits); broken rules then go to\n"
                 "                 standard error\n"
                 "  --tables-only  check the tables alone, without the playability proof\n"
                 "  --stats        also print, per layout, the states the proof reached and\n"
                 "                 its time\n"
                 "  --help         show this text\n"
                 "Exit status: 0 when every layout holds, 1 when a rule is broken, 2 for a bad "
                 "option.\n");
}

int main(int argc, char** argv) {
    bool print = false;
    bool stats = false;
    int32_t depth = CHECK_PLAY;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print") == 0) {
            print = true;
        } else if (std::strcmp(argv[i], "--tables-only") == 0) {
            depth = CHECK_TABLES;
        } else if (std::strcmp(argv[i], "--stats") == 0) {
            stats = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            printUsage(stdout);
            return EXIT_ALL_HOLD;
        } else {
            std::fprintf(stderr, "eggrun-levels: unknown option '%s'\n", argv[i]);
            printUsage(stderr);
            return EXIT_BAD_OPTION;
        }
    }

    // The printed layouts are read by other tools, so the report keeps out of their way.
    FILE* report = print ? stderr : stdout;
    std::vector<std::string> failures;
    if (stats) {
        // The table rules for all, then the proof layout by layout with its counts.
        failures = checkAllLayouts(CHECK_TABLES);
        double total = 0;
        for (int32_t layout = 0; layout < LAYOUT_COUNT && depth == CHECK_PLAY; ++layout) {
            PlayProof proof;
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
    if (print) printLayouts(stdout);
    for (const std::string& failure : failures) std::fprintf(report, "%s\n", failure.c_str());
    if (failures.empty() && !print) std::fprintf(report, "all %d layouts hold\n", LAYOUT_COUNT);
    return failures.empty() ? EXIT_ALL_HOLD : EXIT_CHECK_FAILED;
}
