// The gate with its messages: a pack read, checked and proven before a program plays it.
#include "gate/pack_gate.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "checker/pack_rules.h"
#include "gate/proof_pool.h"

// The proof says how far it is once it has run this long.
static const double QUIET_SECONDS = 0.5;

// The progress callback is a plain function pointer with no context, so its clock, name and flag
// live here and are reset before each proof.
static std::chrono::steady_clock::time_point provingSince;
static const char* provingProgram = "";
static int32_t progressShown = 0;

// Silent for the first half second; after that each newly proven layout prints a line and sets
// progressShown.
static void showProgress(int32_t proven, int32_t count) {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - provingSince).count();
    if (seconds < QUIET_SECONDS) return;
    std::fprintf(stderr, "%s: proving the pack's layouts: %d of %d proven\n", provingProgram, static_cast<int>(proven),
                 static_cast<int>(count));
    progressShown = 1;
}

// Load faults return PACK_UNREADABLE. Breaches are all listed, then PACK_UNSOUND is returned. Only
// a pack with no breaches reaches playPack.
int32_t playPackFile(const char* program, const std::string& path, Pack& pack) {
    std::string fault;
    if (!loadPack(path, pack, fault)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), fault.c_str());
        return PACK_UNREADABLE;
    }
    provingSince = std::chrono::steady_clock::now();
    provingProgram = program;
    progressShown = 0;
    std::vector<PackBreach> breaches = provePackLayouts(pack, showProgress);
    // The closing line appears only when progress lines did, so a quick proof prints nothing.
    if (progressShown) std::fprintf(stderr, "%s: the pack's layouts are checked\n", program);
    if (!breaches.empty()) {
        for (const PackBreach& breach : breaches) std::fprintf(stderr, "%s: %s\n", program, breachLine(path, breach).c_str());
        std::fprintf(stderr, "%s: the level pack %s is not sound; it is not played\n", program, path.c_str());
        return PACK_UNSOUND;
    }
    playPack(pack);
    return PACK_PLAYED;
}

int32_t playPackAndMovie(const char* program, const std::string& packPath, Pack& pack, const Movie& movie,
                         const std::string& moviePath) {
    // An empty packPath skips the pack gate, but the movie is still checked against whatever pack
    // is in play.
    if (!packPath.empty()) {
        int32_t gate = playPackFile(program, packPath, pack);
        if (gate != PACK_PLAYED) return gate;
    }
    std::string fault = moviePackFault(movie);
    // A movie fault returns 2, the same status as an unreadable pack.
    if (fault.empty()) return 0;
    std::fprintf(stderr, "%s: %s: %s\n", program, moviePath.c_str(), fault.c_str());
    return PACK_UNREADABLE;
}
