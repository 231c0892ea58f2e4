// The eight sound cues, each on a mixer channel of its own.
#pragma once

#include <cstdint>

enum Cue {
    CUE_LEVEL_DONE,
    CUE_WALK,
    CUE_FALL,
    CUE_JUMP,
    CUE_CLIMB,
    CUE_GRAIN_PICKUP,
    CUE_EGG_PICKUP,
    CUE_LIFE_LOST,
    CUE_COUNT
};

// Plays the cue's sample once from its start, cutting off what its channel played. A sample
// that failed to load is refused by the mixer and nothing plays.
void playCue(Cue cue);
// Stops the cue's channel.
void haltCue(Cue cue);
// 1 while the cue's channel is playing.
int32_t isCuePlaying(Cue cue);
