// The screen's colours: the palette SDL gives an 8-bit video mode, which the game never
// changes. Its sheets are drawn in these indices, so every copy of the screen (the desktop
// window, the page's canvas, the art generator) must carry the very same colours.
#pragma once

#include <stdint.h>

static const int32_t PALETTE_SIZE = 256;

// The colour of a palette index: 3 bits of red, 3 of green and 2 of blue, each stretched over
// 0 to 255 by repeating its bits.
void paletteColour(int32_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
