// The gate every program's level pack passes before it is played: read, checked and proven,
// and refused with every reason when it is not sound. Programs on a desktop prove the layouts
// side by side, one process to a processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/pack_rules.h"
#include "world/pack.h"

enum PackGate {
    PACK_PLAYED = 0,      // sound, and now in play
    PACK_UNSOUND = 1,     // read, but a rule or the proof fails: every breach was said
    PACK_UNREADABLE = 2,  // the file cannot be read or is no pack: the fault was said
};

// Every layout of the pack checked and proven as checkPack does, by as many worker processes
// as the machine has processors, each taking the next layout when it is done with one; the
// breaches come back in the layouts' order. progress, when given, is told how many layouts
// are proven each time another is.
std::vector<PackBreach> provePackLayouts(const Pack& pack, void (*progress)(int32_t layout, int32_t count));

// Reads the pack file at path, checks and proves every layout and, when it is sound, puts it
// in play. The proof's progress goes to stderr once it has taken longer than half a second;
// faults and breaches go to stderr, one line each, after the program's name. Returns a
// PackGate; pack holds what was read.
int32_t playPackFile(const char* program, const std::string& path, Pack& pack);
