// The game's own frame loop run headless: dummy video, a virtual clock, a closed mixer and
// events from an input movie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/sim/movie.h"

struct HeadlessRun {
    std::vector<MovieEvent> events;
    size_t nextEvent;  // the first movie event not yet queued
    int32_t pass;      // the pass about to run
};

// Points SDL at its dummy drivers, puts the whole program back at its start (resetProgram),
// starts the game up without sound from assetRoot ("" for the working directory) with new
// games at startLevel. Returns startUp's result.
int startHeadless(const char* assetRoot, int32_t startLevel);

// Queues the movie's events for this pass behind any still waiting, then runs one pass.
void runHeadlessPass(HeadlessRun& run);

// Releases what startHeadless opened.
void stopHeadless();
