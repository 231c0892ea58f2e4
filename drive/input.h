// The one way in for the frame loop's events. Every pass takes its event from one source,
// chosen by the program that drives the game:
// - the player's own devices, as the front end hands them over through its window filter (the
//   desktop's keys and pads, the handheld's buttons, the page's keys), with the title's demo
//   taking the player's place on an idle title until a key or button ends it;
// - a movie: a replay, the headless runner, and the tests' queued events.
// What watches the run (the recording, the demo's idle count) reads what was handed; nothing
// swaps the source behind the program's back.
#pragma once

#include <SDL.h>

#include <stdint.h>
#include <vector>

#include "drive/movie.h"
#include "shell/game.h"

// A source of raw events: SDL_PollEvent's contract, one event per call, 1 when there was one.
typedef int (*EventSource)(SDL_Event* event);

// SDL's own queue, unfiltered: the handheld's and the headless runner's devices.
int takeSdlEvent(SDL_Event* event);

// From the next pass on, the events are the player's, taken from devices; the demo plays on
// an idle title when it is enabled.
void usePlayerInput(EventSource devices);

// What a movie's pass does with the player's devices meanwhile.
enum MovieWatch {
    WATCH_NOTHING = 0,  // the headless runner: there is no player
    WATCH_ESCAPE = 1   // a replay: the devices are read and dropped; ESC or the window's close stops it
};

// From the next pass on, the events are the movie's, its pass 0 the next pass. endPasses:
// the movie stops before that many passes have run (a recording's end), or -1 to play on.
// devices are read when watch is WATCH_ESCAPE.
void useMovieInput(const std::vector<MovieEvent>& events, int32_t watch, int32_t endPasses, EventSource devices);

// A movie without events, for the tests to queue events into one by one. queueScriptedEvent
// puts one at the back of the waiting line; the others count and empty it. takeScriptedEvent
// takes the oldest, as a device would: tests put it behind a front end's filter.
void useScriptedEvents();
void queueScriptedEvent(const SDL_Event& event);
int scriptedEventsPending();
void clearScriptedEvents();
int takeScriptedEvent(SDL_Event* event);

// 1 when the movie has stopped: the player pressed ESC or closed the window, or the recorded
// run's end was reached. The program runs no further pass then.
int32_t inputStopped();

// The state whose handler the last pass ran: the state as it stood when the pass took its event.
GameState passHandlerState();

// The frame loop's event source while this module chooses: installed by usePlayerInput,
// useMovieInput and useScriptedEvents.
int takeInput(SDL_Event* event);
