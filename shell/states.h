// The game's states and their screens: title, get ready, level start, play, life lost, the
// level tally and game over.
#pragma once

// Runs the handler of the current state; a state outside 1 to 7 does nothing.
void runStateHandler();
