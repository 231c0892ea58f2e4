// Which channel and which sample each cue uses.
#include "shell/cues.h"

#include <SDL_mixer.h>

#include "shell/assets.h"

// One channel per cue, never changed.
int32_t levelDoneChannel = 0;
int32_t walkChannel = 1;
int32_t fallChannel = 2;
int32_t jumpChannel = 3;
int32_t climbChannel = 4;
int32_t grainPickupChannel = 5;
int32_t eggPickupChannel = 6;
int32_t lifeLostChannel = 7;

struct CueBinding {
    int32_t* channel;
    Mix_Chunk** chunk;
};

// The two pickups are crossed over: an egg plays grain.wav and grain plays egg.wav.
static const CueBinding CUE_TABLE[CUE_COUNT] = {
    {&levelDoneChannel, &assets.applauseSound},    // CUE_LEVEL_DONE
    {&walkChannel, &assets.leftriteSound},         // CUE_WALK
    {&fallChannel, &assets.fallSound},             // CUE_FALL
    {&jumpChannel, &assets.jumpSound},             // CUE_JUMP
    {&climbChannel, &assets.updownSound},          // CUE_CLIMB
    {&grainPickupChannel, &assets.eggSound},       // CUE_GRAIN_PICKUP
    {&eggPickupChannel, &assets.grainSound},       // CUE_EGG_PICKUP
    {&lifeLostChannel, &assets.tuneSound},         // CUE_LIFE_LOST
};

void playCue(Cue cue) {
    Mix_PlayChannelTimed(*CUE_TABLE[cue].channel, *CUE_TABLE[cue].chunk, 0, -1);
}

void haltCue(Cue cue) { Mix_HaltChannel(*CUE_TABLE[cue].channel); }

int32_t isCuePlaying(Cue cue) { return Mix_Playing(*CUE_TABLE[cue].channel) != 0; }
