// Options read word by word against the program's own lists.
#include "drive/command_line.h"

#include <cstdio>
#include <cstdlib>

CommandLine readCommandLine(int argc, char** argv, const char* program, const char* usage,
                            const char* const* flags, const char* const* valued) {
    CommandLine line = {argc, argv, 1, program, usage, flags, valued};
    return line;
}

static int listed(const char* const* names, const std::string& word) {
    // Walks the null-ended list; an empty list matches no word.
    for (; *names != NULL; ++names) {
        if (word == *names) return 1;
    }
    return 0;
}

int refuseCommandLine(const CommandLine& line, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%s", line.program, message.c_str(), line.usage);
    return 0;
}

int nextOption(CommandLine& line, std::string& option, std::string& value) {
    if (line.next >= line.argc) return 0;
    option = line.argv[line.next++];
    value.clear();
    // Help is checked before the lists, so it works whatever a program's lists hold, and it ends
    // the process at once.
    if (option == "--help" || option == "-h") {
        std::fputs(line.usage, stdout);
        std::exit(0);
    }
    if (listed(line.flags, option)) return 1;
    // refuseCommandLine returns 0, so subtracting 1 hands back -1 after the message.
    if (!listed(line.valued, option)) return refuseCommandLine(line, "unknown option " + option) - 1;
    // A missing or empty next word counts as no value; a next word starting with "--" is still
    // taken as the value.
    if (line.next >= line.argc || line.argv[line.next][0] == '\0') {
        return refuseCommandLine(line, option + " needs a value") - 1;
    }
    value = line.argv[line.next++];
    return 1;
}
