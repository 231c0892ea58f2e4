// The one drawing function and the logical drawing space: 160 x 256 units shown on the
// 320 x 240 screen, x doubled and y scaled by 0.937; pictures themselves are never scaled.
#pragma once

#include <SDL.h>
#include <stdint.h>

// The screen line of a logical y, truncated toward zero (-5 gives -4).
int32_t screenLine(int32_t y);
// The screen column of a logical x.
int32_t screenColumn(int32_t x);

// Copies a width x height rectangle of sheet to target at logical (x, y). SDL clips what falls
// outside the screen; a sheet with a colour key leaves its pixels of value 0 transparent.
void drawSprite(SDL_Surface* sheet, SDL_Surface* target, int32_t sourceX, int32_t sourceY,
                int32_t x, int32_t y, int32_t width, int32_t height);
