// The desktop's own events as the game is handed them: SDL's queue behind the one filter for
// what belongs to the window. F11 and Alt+Enter switch full screen and go no further; a pad's
// buttons, stick and d-pad become the handheld's own button events, so that the game, its
// controls and any recording see exactly what the handheld would give.
#pragma once

#include <SDL.h>

// Takes the next event from raw through the filter: 1 with event set, 0 when raw has none left.
int filterDesktopEvents(int (*raw)(SDL_Event* event), SDL_Event* event);

// The desktop game's devices: SDL's own queue through the filter.
int takeDesktopEvent(SDL_Event* event);
