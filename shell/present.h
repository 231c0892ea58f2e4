// Presenting the screen: every frame is drawn into the one 8-bit screen and shown by
// presentScreen, through the platform's display (the plain flip, the desktop window, the
// page's canvas). A caption may lie over every picture shown while it is set.
#pragma once

#include <stdint.h>

// A strip of the frontend sheet drawn over every presented picture, at logical (x, y).
struct ScreenCaption {
    int32_t sourceX, sourceY;
    int32_t width, height;
    int32_t x, y;
};

// Lays the caption over every picture presented from now on; null takes it away. The caption
// is drawn into the screen itself, so it stays in the picture until the next drawing clears it.
void setScreenCaption(const ScreenCaption* caption);

// Draws the caption, if one is set, and shows the screen's current picture: the flip of every
// drawing state.
void presentScreen();
