// Which channel and which sample each cue uses.
#include "shell/cues.h"

#include <SDL_mixer.h>

#include "shell/assets.h"

struct CueBinding {
    int32_t channel;
    Mix_Chunk** chunk;
};

// One channel per cue, never changed. The two pickups are crossed over: an egg plays
// grain.wav and grain plays egg.wav.
static const CueBinding CUE_TABLE[CUE_COUNT] = {
    {0, &assets.applauseSound},  // CUE_LEVEL_DONE
    {1, &assets.leftriteSound},  // CUE_WALK
    {2, &assets.fallSound},      // CUE_FALL
    {3, &assets.jumpSound},      // CUE_JUMP
    {4, &assets.updownSound},    // CUE_CLIMB
    {5, &assets.eggSound},       // CUE_GRAIN_PICKUP
    {6, &assets.grainSound},     // CUE_EGG_PICKUP
    {7, &assets.tuneSound},      // CUE_LIFE_LOST
};

int32_t cueChannel(Cue cue) { return CUE_TABLE[cue].channel; }

// A cue whose sample is not loaded (no mixer, or a sound that could not be used) never plays on
// its channel, which no other cue shares: there is nothing to start, stop or ask the mixer
// about, and skipping the calls changes nothing. The headless runner and the level proof,
// which run without sound, step the game's frames the faster for it.
static int32_t cueSilent(Cue cue) { return *CUE_TABLE[cue].chunk == NULL; }

void playCue(Cue cue) {
    if (cueSilent(cue)) return;
    Mix_PlayChannelTimed(CUE_TABLE[cue].channel, *CUE_TABLE[cue].chunk, 0, -1);
}

void haltCue(Cue cue) {
    if (cueSilent(cue)) return;
    Mix_HaltChannel(CUE_TABLE[cue].channel);
}

int32_t isCuePlaying(Cue cue) { return !cueSilent(cue) && Mix_Playing(CUE_TABLE[cue].channel) != 0; }
