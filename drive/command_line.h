// The command lines of the game and its tools, read one way: options are words that start
// with "--", each a flag alone or followed by its value; --help (or -h) prints the usage and
// ends the program with status 0; an unknown option, or one without its value, is refused
// with one line naming it, then the usage, on stderr.
#pragma once

#include <string>

struct CommandLine {
    int argc;
    char** argv;
    int next;                   // the index of the next word to read
    const char* program;        // "eggrun", "eggrun-sim" ... for the messages
    const char* usage;          // the whole usage text
    const char* const* flags;   // the options that stand alone, null at the end
    const char* const* valued;  // the options that take a value, null at the end
};

// Starts reading argv after the program's name.
CommandLine readCommandLine(int argc, char** argv, const char* program, const char* usage,
                            const char* const* flags, const char* const* valued);

// The next option: 1 with option set (and value, for one that takes a value; "" for a flag),
// 0 when the words are all read, -1 after saying what is wrong.
int nextOption(CommandLine& line, std::string& option, std::string& value);

// Refuses the command line with one line (program: message) and the usage on stderr; returns 0
// for the caller to hand on.
int refuseCommandLine(const CommandLine& line, const std::string& message);
