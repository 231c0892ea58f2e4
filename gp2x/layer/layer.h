// What the layer's files share among themselves: the handheld's devices and the steps one
// part asks of another. The game reaches none of it; it calls SDL's names (include/SDL.h).
#pragma once

#include <stdint.h>

#include "SDL.h"

// The handheld's devices, opened by absolute path (an emulator may look them up under a folder
// of stand-ins).
static const char FRAMEBUFFER_DEVICE[] = "/dev/fb0";
static const char BUTTONS_DEVICE[] = "/dev/GPIO";
static const char SOUND_DEVICE[] = "/dev/dsp";

// The handheld's screen: 320x240 pixels of 16-bit RGB565, rows 640 bytes apart, the geometry
// the layer goes on with where the framebuffer does not answer its queries.
static const int32_t DEVICE_WIDTH = 320;
static const int32_t DEVICE_HEIGHT = 240;
static const int32_t DEVICE_BYTES_PER_PIXEL = 2;

// Sets the message SDL_GetError gives.
void setLayerError(const char* message);

// The 8-bit palette every new 8-bit mode starts with: 3 bits of red, 3 of green, 2 of blue,
// each widened to 8 bits by repeating it.
SDL_Color defaultPaletteColour(int index);

// A new 8-bit surface with a palette of `colours` entries, all black; null when out of memory.
SDL_Surface* newSurface(int width, int height, int colours);

// Screen (screen.cpp): closes the framebuffer (SDL_Quit calls it); forgets the screen when
// SDL_FreeSurface frees it.
void closeFramebuffer();
void forgetScreen(const SDL_Surface* surface);
// Buttons (buttons.cpp): closes /dev/GPIO. SDL_Quit calls it.
void closeButtons();

// Sound (mixer.cpp): mixes the next `ms` of every playing channel and writes it to the sound
// device. Returns how many ms of sound the device still holds beyond what it needs to play on
// without a gap, or -1 when it cannot tell (a stand-in file takes everything at once).
int32_t playSoundFor(uint32_t ms);
// Silences every channel playing `chunk`, before it is freed.
struct Mix_Chunk;
void haltChunk(const Mix_Chunk* chunk);
