// Recording a run as an input movie while it is played, and replaying a movie in the game.
// A recording holds every key and button event the frame loop took, with the pass that took
// it, so the headless runner and the game replay the run exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/movie.h"

// Creates (or empties) the movie at path and writes its header, which names the game's
// version. Returns 1, or 0 with error set and nothing recorded.
int startRecording(const std::string& path, std::string& error);

// Called by the game after every pass of the frame loop: writes the event the pass took, if it
// took one, and flushes, so that a killed game leaves every finished pass on disk. Events that
// the demo feeds are not the player's and are left out. Does nothing when not recording.
void recordPass();

// Writes the end line (passes run, state, level, lives, score, playFrameCounter) and closes
// the movie. Returns 1, or 0 with error set when some of it could not be written.
int finishRecording(std::string& error);

// Set when the replay should end: ESC pressed, the window closed, or the recorded run's end
// reached.
extern int32_t replayStopped;

// Replays events in place of the keyboard and buttons, which do nothing but watch for ESC and
// the window's close. endPasses: stop after that many passes (the recorded run's end), or -1
// to run until the loop ends.
void startReplay(const std::vector<MovieEvent>& events, int32_t endPasses);

// Called before every pass while replaying: queues the movie's events for this pass behind
// any still waiting, as the headless runner does.
void queueReplayPass();
