// The playing frame, the status lines and the frame of the level tally.
#pragma once

#include <stdint.h>

// Draws value as exactly count digits, leading zeros included, the units digit at logical
// x + 5 * count; nothing when count is 0 or less.
void drawNumber(int32_t x, int32_t y, int32_t value, int32_t count);
// One icon per life beyond the one in play.
void drawLives();
// The two opaque strips behind the status numbers.
void drawStatusStrips();
// Score, the fixed digit 1, level, bonus, time and the life icons.
void drawStatusValues();
// The cage picture at the flyer's home, in five strips.
void drawCage();
// The screen rectangle a playfield cell's tile picture covers, where the playing frame draws it;
// where two rows share a screen line, the upper row's picture covers it.
void tileScreenPlace(int32_t column, int32_t row, int32_t& x, int32_t& y, int32_t& width,
                     int32_t& height);
// The whole playing frame: clear, status, cage, tiles, the actors, then one flip.
void drawPlayingFrame();
// The tally's frame: strips and numbers over the last playing frame, then one flip.
void drawTallyFrame();
