// The eight sound cues, each on a mixer channel of its own.
#pragma once

#include <stdint.h>

// The mixer's mixing channels, as many as it opens by default: one per cue.
static const int32_t MIXING_CHANNEL_COUNT = 8;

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

// The mixing channel the cue plays on, 0 to 7, never shared with another cue.
int32_t cueChannel(Cue cue);
// Plays the cue's sample once from its start, cutting off what its channel played. A sample
// that failed to load never plays.
void playCue(Cue cue);
// Stops the cue's channel.
void haltCue(Cue cue);
// 1 while the cue's channel is playing.
int32_t isCuePlaying(Cue cue);
