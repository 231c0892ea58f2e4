// A pad's direction controls (a stick, a d-pad) as the handheld's stick, which is eight buttons
// around a middle: the desktop's pads and the page's turn their directions into the handheld's
// button events here, so that both move as the handheld does and recordings hold its buttons.
#pragma once

#include <SDL.h>

#include <stdint.h>

// No stick button: the middle.
static const int32_t NO_STICK_BUTTON = -1;
// A stick's values run from -32767 to 32767; this close to the middle counts as the middle.
static const int32_t STICK_DEAD_ZONE = 8000;

// -1, 0 or 1: a stick axis's value beyond the dead zone on either side, or within it.
int32_t stickAxisDirection(int32_t value, int32_t deadZone);

// The stick button for a direction (across and down each -1, 0 or 1), or NO_STICK_BUTTON.
int32_t stickButton(int32_t across, int32_t down);

// Moves the stick button held to the one for a direction: writes the old one's release, then
// the new one's press, into events, and returns how many were written (0 to 2).
int32_t moveStickButton(int32_t& held, int32_t across, int32_t down, SDL_Event events[2]);
