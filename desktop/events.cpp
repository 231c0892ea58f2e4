// The window's keys and the pads, filtered out of SDL's queue in one place.
#include "desktop/events.h"

#include "desktop/gamepad.h"
#include "desktop/window.h"

int filterDesktopEvents(int (*raw)(SDL_Event* event), SDL_Event* event) {
    SDL_Event taken;
    for (;;) {
        if (takePadEvent(&taken)) break;
        if (!raw(&taken)) return 0;
        if (takeWindowKey(taken) || translatePadEvent(taken)) continue;
        break;
    }
    *event = taken;
    return 1;
}

int takeDesktopEvent(SDL_Event* event) { return filterDesktopEvents(SDL_PollEvent, event); }
