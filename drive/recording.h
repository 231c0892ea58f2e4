// Recording a run as an input movie while it is played. A recording holds every key and button
// event the frame loop took, with the pass that took it, so the headless runner and the game
// replay the run exactly.
#pragma once

#include <cstdint>
#include <string>

// Creates (or empties) the movie at path and writes its header, which names the game's
// version. Returns 1, or 0 with error set and nothing recorded.
int startRecording(const std::string& path, std::string& error);

// Called by the program after every pass of the frame loop: writes the event the pass took, if it
// took one, and flushes, so that a killed game leaves every finished pass on disk. Events that
// the demo feeds are not the player's and are left out. Does nothing when not recording.
void recordPass();

// Writes the end line (passes run, state, level, lives, score, playFrameCounter) and closes
// the movie. Returns 1, or 0 with error set when some of it could not be written.
int finishRecording(std::string& error);
