// The gate every program's level pack passes before it is played: read, checked and proven,
// and refused with every reason when it is not sound. The layouts are proven side by side
// (proof_pool.h).
#pragma once

#include <cstdint>
#include <string>

#include "drive/movie.h"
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

// A program's level pack and the movie it plays, at once: the pack at packPath (none for "")
// played as playPackFile plays it, then the movie refused when it names another pack, or a
// pack where none is played. Returns 0, or the exit status to end with once it has said why:
// PACK_UNSOUND, or 2 for an unreadable pack or a movie recorded on another pack.
int32_t playPackAndMovie(const char* program, const std::string& packPath, Pack& pack, const Movie& movie,
                         const std::string& moviePath);
