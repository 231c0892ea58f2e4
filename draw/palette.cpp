// The 8-bit video mode's palette, index by index.
#include "draw/palette.h"

// Each channel's bits are repeated down the byte, so red and green 0xe0 become 0xff.
void paletteColour(int32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    int32_t r = index & 0xe0;
    r |= (r >> 3) | (r >> 6);
    int32_t g = (index << 3) & 0xe0;
    g |= (g >> 3) | (g >> 6);
    // Blue's two bits fill all four pairs: 2 gives 170.
    int32_t b = index & 0x3;
    b |= b << 2;
    b |= b << 4;
    red = static_cast<uint8_t>(r);
    green = static_cast<uint8_t>(g);
    blue = static_cast<uint8_t>(b);
}
