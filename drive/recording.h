// Recording a run as an input movie while it is played. A recording holds every key and button
// event the frame loop took, with the pass that took it, so the headless runner and the game
// replay the run exactly. It goes to a file (the desktop's --record) or into memory (the page,
// which keeps it in the browser's storage and hands it to the player on request).
#pragma once

#include <stdint.h>
#include <string>

// Creates (or empties) the movie at path and writes its header, which names the game's
// version. Returns 1, or 0 with error set and nothing recorded.
int startRecording(const std::string& path, std::string& error);

// Starts a recording kept in memory: the same header, lines and end line as a file's.
void startRecordingInMemory();

// Called by the program after every pass of the frame loop: writes the event the pass took, if it
// took one, and flushes, so that a killed game leaves every finished pass on disk. Events that
// the demo feeds are not the player's and are left out. Does nothing when not recording.
void recordPass();

// Writes the end line (passes run, state, level, lives, score, playFrameCounter) and closes
// the movie. Returns 1, or 0 with error set when some of it could not be written.
int finishRecording(std::string& error);

// The movie recorded in memory: while it runs, the lines so far and an end line for where the
// run stood after the last pass (what finishRecording would write if the program ended then);
// once finished, the whole movie. "" when nothing was recorded in memory.
std::string recordedMovie();

// The events recorded so far in this recording.
int32_t recordedEvents();

// Marks the recording as a practice run whose new games start at the 0-based level (-1: none):
// its header is written again with the practice line. Returns 1 (also when nothing is
// recorded), or 0 when the recording already holds events and so cannot change.
int recordPracticeLevel(int32_t practice);
