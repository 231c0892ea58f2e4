// The gate every program's level pack passes before it is played: read, checked and proven,
// and refused with every reason when it is not sound.
#pragma once

#include <cstdint>
#include <string>

#include "world/pack.h"

enum PackGate {
    PACK_PLAYED = 0,      // sound, and now in play
    PACK_UNSOUND = 1,     // read, but a rule or the proof fails: every breach was said
    PACK_UNREADABLE = 2,  // the file cannot be read or is no pack: the fault was said
};

// Reads the pack file at path, checks and proves every layout and, when it is sound, puts it
// in play. The proof's progress goes to stderr once it has taken longer than half a second;
// faults and breaches go to stderr, one line each, after the program's name. Returns a
// PackGate; pack holds what was read.
int32_t playPackFile(const char* program, const std::string& path, Pack& pack);
