// A program's passes and its end, the same for the desktop game, the handheld's, the page and
// the headless runner: after each pass of the frame loop the demo counts the idle title, the
// recording writes what the pass took and a raised best score is kept; at the end, a game
// still going has ended too, and everything is shut down.
#pragma once

#include <stdint.h>

// Runs one pass of the frame loop and then what watches it.
void runProgramPass();

// Passes run since the program started (runProgramPass counts them).
int32_t programPasses();

// Ends the run: the demo off (its saved game back), the game's score noted as a final score
// and a raised best score kept, the recording finished, and the shutdown. Returns 0, or 1 when
// the recording could not all be written (said on stderr, with the program's name).
int endProgram(const char* program);
