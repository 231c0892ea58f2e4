// The planner's search: the real game, swans and rand() included, driven frame by frame through
// the frame loop, with the runner's routes found by stepping its own movement.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Plan {
    std::vector<int32_t> held;  // the controls held in each playing frame, as HOLD_ bits
    int32_t livesLeft;
    int32_t timeLeft;
};

// The passes before the first playing frame: the new game, the get-ready screen, the level start.
static const int32_t PASSES_BEFORE_PLAY = 3;

// Starts the game headless at `level` from assetRoot ("" for the working directory) and searches
// for held controls that take all twelve eggs without losing a life, within maxFrames playing
// frames. Writes its progress to log. Returns 1 with the plan, or 0 after saying why.
int32_t planLevel(int32_t level, const char* assetRoot, int32_t maxFrames, Plan& plan, FILE* log);

// The plan as an input movie from program start: tab starts the game in pass 0, then one
// keydown or keyup line for each change of held controls, at most one change a frame.
std::string movieText(const Plan& plan);

// Replays a movie from the start of play in this process through the frame loop and reports
// whether it ends the level with every life kept. Call after planLevel, which leaves the game
// at the start of play saved for it.
int32_t replayPlan(const Plan& plan, FILE* log);
