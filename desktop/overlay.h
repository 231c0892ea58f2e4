// Words the desktop lays over the shown screen (PAUSED, the practice label, the keys screen,
// the level chooser): drawn onto the window's enlarged picture after each present, never into
// the game's own screen, so no screen shot, recording or replay ever holds them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// A glyph's cell on the game's 320x240 screen, in screen pixels.
static const int32_t OVERLAY_CELL_WIDTH = 6;
static const int32_t OVERLAY_CELL_HEIGHT = 9;

// A short label in the screen's top right corner ("" for none); set by the front end.
void setOverlayLabel(const std::string& text);
// Lines shown in a dark box in the middle of the screen (none for no box); set by the front end.
void setOverlayPanel(const std::vector<std::string>& lines);

// What is laid over now, for the front end's own checks.
const std::string& overlayLabel();
const std::vector<std::string>& overlayPanel();

// Draws the words onto display, where the screen is shown scale times enlarged with its top left
// at left, top. Called by the window after each present.
void drawOverlay(SDL_Surface* display, int32_t scale, int32_t left, int32_t top);
