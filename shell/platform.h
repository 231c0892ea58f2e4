// The platform edge: the clock and the source of input events. The game binary reads SDL's
// own; tests and the headless runner swap in a virtual clock and scripted events, so that the
// real frame loop runs without waiting in real time.
#pragma once

#include <SDL.h>
#include <cstdint>

struct PlatformHooks {
    Uint32 (*getTicks)();              // the frame loop's tick reading
    void (*delay)(Uint32 ms);          // every sleep of the game
    int (*pollEvent)(SDL_Event* event);  // the frame loop's one event per pass
};

// The hooks in force; SDL's own at program start. Written by the use* calls below, and by
// the browser's page layer (web/main.cpp), which sleeps and takes keys its own way.
extern PlatformHooks platform;

// 1 while the frame loop's events come from a movie (a replay or the title's demo): they are
// the handheld's own events already and the desktop's pad translation leaves them alone.
// Written by the replay and the demo when they take over the event source and give it back.
extern int32_t eventsFromMovie;

// Called by the frame loop once per pass, and by the state screens that sleep. The poll leaves
// out the keys the desktop window keeps for itself.
Uint32 platformTicks();
void platformDelay(Uint32 ms);
int platformPollEvent(SDL_Event* event);

// Virtual clock: readings come from a counter that starts at 0 and that delays advance at once.
void useVirtualClock();
Uint32 virtualClockNow();
void advanceVirtualClock(Uint32 ms);  // stands in for time a frame's own work takes

// Scripted events: pollEvent takes from a queue that the caller fills, oldest first.
void useScriptedEvents();
void queueScriptedEvent(const SDL_Event& event);
int scriptedEventsPending();
void clearScriptedEvents();
