// The desktop's own events as the game is handed them: SDL's queue behind the one filter for
// what belongs to the window. F11 and Alt+Enter switch full screen and go no further; a pad's
// buttons, stick and d-pad become the handheld's own button events; the front end turns the
// player's keys into the game's own and keeps its own keys, the mouse and the window's events
// from the game, so that the game, its controls and any recording see exactly what the
// handheld would give.
#pragma once

#include <SDL.h>

// Takes the next event from raw through the filter: 1 with event set, 0 when raw has none left.
int filterDesktopEvents(int (*raw)(SDL_Event* event), SDL_Event* event);

// The desktop game's devices: SDL's own queue through the filter.
int takeDesktopEvent(SDL_Event* event);

// Tells SDL to drop the events the game never reads (the mouse, the window's exposure) as they
// arise; called by the window once SDL's video is up.
void quietUnreadEvents();
