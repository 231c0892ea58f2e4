// The frame loop: one pass takes at most one input event, derives the controls and runs the
// current state's handler, paced at one frame per 25 ms plus the frame's own work.
#pragma once

#include <SDL.h>
#include <cstdint>

// Loop variables, owned by the loop for the whole run.
extern Uint32 lastFrameTicks;  // tick reading at the top of the previous pass; 0 before the first
extern SDL_Event frameEvent;   // the record SDL_PollEvent fills; handled again when no event came
extern int32_t loopDone;       // set by the title screen's quit and by SDL's quit event

// Clears the loop variables, the held inputs and the controls, as start-up does before the
// first pass.
void resetFrameLoop();

// One pass of the frame loop. The game calls it until loopDone is set; the headless runner
// and the tests call it pass by pass.
void runFramePass();

// Blacks the screen, frees the chunks and closes the mixer and SDL, then hands the handheld
// back to its menu program. Returns only if that program cannot be started.
void shutDownAndHandOver();
