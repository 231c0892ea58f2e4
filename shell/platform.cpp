// The clock and event seams, with SDL's calls as the default and a virtual clock and a scripted
// event queue for runs that must not wait or read a real keyboard.
#include "shell/platform.h"

#include <deque>

#include "shell/gamepad.h"
#include "shell/present.h"

static Uint32 sdlTicks() { return SDL_GetTicks(); }
static void sdlDelay(Uint32 ms) { SDL_Delay(ms); }
static int sdlPollEvent(SDL_Event* event) { return SDL_PollEvent(event); }

PlatformHooks platform = {sdlTicks, sdlDelay, sdlPollEvent};

Uint32 platformTicks() { return platform.getTicks(); }
void platformDelay(Uint32 ms) { platform.delay(ms); }
// The keys the desktop window keeps for itself are taken here and never reach the game, and a
// desktop pad's events become the handheld's buttons; the record is written only when an
// event for the game comes.
int platformPollEvent(SDL_Event* event) {
    SDL_Event taken;
    for (;;) {
        if (takePadEvent(&taken)) break;
        if (!platform.pollEvent(&taken)) return 0;
        if (takeWindowKey(taken) || translatePadEvent(taken)) continue;
        break;
    }
    *event = taken;
    return 1;
}

static Uint32 virtualTicks = 0;

static Uint32 virtualGetTicks() { return virtualTicks; }
static void virtualDelay(Uint32 ms) { virtualTicks += ms; }

void useVirtualClock() {
    virtualTicks = 0;
    platform.getTicks = virtualGetTicks;
    platform.delay = virtualDelay;
}

Uint32 virtualClockNow() { return virtualTicks; }
void advanceVirtualClock(Uint32 ms) { virtualTicks += ms; }

static std::deque<SDL_Event> scriptedEvents;

// Takes the oldest scripted event, as SDL_PollEvent takes the oldest queued one; an empty
// queue leaves the record untouched.
static int scriptedPollEvent(SDL_Event* event) {
    if (scriptedEvents.empty()) return 0;
    *event = scriptedEvents.front();
    scriptedEvents.pop_front();
    return 1;
}

void useScriptedEvents() {
    scriptedEvents.clear();
    platform.pollEvent = scriptedPollEvent;
}

void queueScriptedEvent(const SDL_Event& event) { scriptedEvents.push_back(event); }
int scriptedEventsPending() { return static_cast<int>(scriptedEvents.size()); }
void clearScriptedEvents() { scriptedEvents.clear(); }
