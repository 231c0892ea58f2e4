// The frame loop: one pass takes at most one input event, derives the controls and runs the
// current state's handler, paced at one frame per 25 ms plus the frame's own work.
#pragma once

#include <SDL.h>
#include <stdint.h>

// Loop variables, owned by the loop for the whole run.
extern Uint32 lastFrameTicks;  // tick reading at the top of the previous pass; 0 before the first
extern SDL_Event frameEvent;   // the record the pass's event fills; handled again when no event came
extern int32_t passTookEvent;  // 1 when this pass took a new event into frameEvent

// Clears the loop variables (loopDone among them), the held inputs and the controls, as
// start-up does before the first pass.
void resetFrameLoop();

// One pass of the frame loop. Every program calls it until loopDone is set; the headless
// runner and the tests call it pass by pass.
void runFramePass();

// Blacks the screen, frees the chunks and the sheets, closes the screen, the mixer and SDL:
// the shutdown every program ends with. The handheld then hands over to its menu program.
void shutDown();
