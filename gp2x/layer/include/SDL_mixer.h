// The handheld's stand-in for SDL_mixer 1.2: the sound calls the game makes, mixed on the game
// thread into the handheld's sound device (gp2x/layer/mixer.cpp). Every declaration here is
// the layer's own.
#pragma once

#include "SDL.h"

// Signed 16-bit little-endian samples, the one format the mixer plays.
#define AUDIO_S16LSB 0x8010
#define MIX_MAX_VOLUME 128
#define MIX_CHANNELS 8

// A sound, as signed 16-bit stereo sample frames at the mixer's rate.
struct Mix_Chunk {
    int allocated;
    Uint8* abuf;
    Uint32 alen;  // bytes
    Uint8 volume;
};

int Mix_OpenAudio(int rate, Uint16 format, int outputChannels, int bufferFrames);
void Mix_CloseAudio();
int Mix_QuerySpec(int* rate, Uint16* format, int* outputChannels);
int Mix_AllocateChannels(int channels);
Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int freeSource);
void Mix_FreeChunk(Mix_Chunk* chunk);
int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks);
int Mix_HaltChannel(int channel);
int Mix_Playing(int channel);
int Mix_Volume(int channel, int volume);
#define Mix_GetError SDL_GetError
