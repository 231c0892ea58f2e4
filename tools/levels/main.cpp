// eggrun-levels: checks the eight built-in layouts and, with --print, writes them out for
// other tools.
#include <cstdio>
#include <cstring>

#include "tools/levels/level_check.h"

static const int EXIT_ALL_HOLD = 0;
static const int EXIT_CHECK_FAILED = 1;
static const int EXIT_BAD_OPTION = 2;

static void printUsage(FILE* out) {
    std::fprintf(out,
                 "usage: eggrun-levels [--print]\n"
                 "Checks the eight built-in layouts and prints one line per broken rule.\n"
                 "  --print  write the layouts to standard output (a line \"layout N\", then\n"
                 "           27 lines of 20 digits); broken rules then go to standard error\n"
                 "  --help   show this text\n"
                 "Exit status: 0 when every layout holds, 1 when a rule is broken, 2 for a bad "
                 "option.\n");
}

int main(int argc, char** argv) {
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print") == 0) {
            print = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            printUsage(stdout);
            return EXIT_ALL_HOLD;
        } else {
            std::fprintf(stderr, "eggrun-levels: unknown option '%s'\n", argv[i]);
            printUsage(stderr);
            return EXIT_BAD_OPTION;
        }
    }

    std::vector<std::string> failures = checkAllLayouts();
    if (print) printLayouts(stdout);
    // The printed layouts are read by other tools, so the report keeps out of their way.
    FILE* report = print ? stderr : stdout;
    for (const std::string& failure : failures) std::fprintf(report, "%s\n", failure.c_str());
    if (failures.empty() && !print) std::fprintf(report, "all %d layouts hold\n", LAYOUT_COUNT);
    return failures.empty() ? EXIT_ALL_HOLD : EXIT_CHECK_FAILED;
}
