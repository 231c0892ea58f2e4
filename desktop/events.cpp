// The window's keys, the pads and the front end, filtered out of SDL's queue in one place.
#include "desktop/events.h"

#include "desktop/front.h"
#include "desktop/gamepad.h"
#include "desktop/window.h"

// Events the game never reads; SDL is told to keep them out of its queue altogether, so that a
// fast mouse can neither fill it nor stand between a key's press and its release.
static const Uint8 UNREAD_EVENTS[] = {
    SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_VIDEOEXPOSE, SDL_VIDEORESIZE, SDL_SYSWMEVENT,
};

void quietUnreadEvents() {
    for (Uint8 type : UNREAD_EVENTS) SDL_EventState(type, SDL_IGNORE);
}

int filterDesktopEvents(int (*raw)(SDL_Event* event), SDL_Event* event) {
    SDL_Event taken;
    for (;;) {
        if (takeFrontEvent(&taken)) break;
        if (takePadEvent(&taken)) {
            if (frontTakes(taken)) continue;
            break;
        }
        if (!raw(&taken)) return 0;
        if (takeWindowKey(taken) || frontTakesRaw(taken) || translatePadEvent(taken)) continue;
        // Whatever the front end lets through is a key or button of the game's own, or the
        // window's close.
        if (frontTakes(taken)) continue;
        break;
    }
    *event = taken;
    return 1;
}

int takeDesktopEvent(SDL_Event* event) { return filterDesktopEvents(SDL_PollEvent, event); }
