// The game's own frame loop run headless: dummy video, a virtual clock, a closed mixer and
// events from an input movie. The headless runner, the page's replays, the tests, the fuzzers,
// the soak and the planner all drive the game this way.
#pragma once

#include <stdint.h>
#include <vector>

#include "drive/movie.h"

// Points SDL at its dummy drivers, puts the whole program back at its start (resetProgram),
// starts the game up without sound from assetRoot ("" for the working directory) with new
// games at startLevel, and makes the movie's events the only input. Returns startUp's result.
int startHeadless(const char* assetRoot, int32_t startLevel, const std::vector<MovieEvent>& events);

// Whether the runs started from now on draw their frames: 1, as at program start, draws every
// frame into the real 320x240 screen (the shots and the tests look at it); 0 hands the game a
// screen of one pixel that every drawing clips away, shown nowhere, for runs that want only
// the states. The game's logic never reads the screen and drawing changes no state, so the
// states are the same pass by pass either way; the virtual clock and the silent mixer are too.
void drawHeadlessFrames(int32_t on);

// Runs one pass of the program: the movie's events for the pass are queued behind any still
// waiting, the oldest is taken.
void runHeadlessPass();

// Ends the run as every program ends (endProgram) and releases what startHeadless opened.
// Returns endProgram's status.
int stopHeadless();
