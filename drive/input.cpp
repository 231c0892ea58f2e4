// The frame loop's one event source: the player's devices with the demo, or a movie's feed.
#include "drive/input.h"

#include "drive/demo.h"
#include "shell/platform.h"

static EventSource devices = takeSdlEvent;
static int32_t playingMovie = 0;
static MovieFeed feed;
static int32_t movieWatch = WATCH_NOTHING;
static int32_t movieEndPasses = -1;
static int32_t stoppedByPlayer = 0;
static GameState handlerState = STATE_TITLE;

int takeSdlEvent(SDL_Event* event) { return SDL_PollEvent(event); }

void usePlayerInput(EventSource playerDevices) {
    devices = playerDevices;
    playingMovie = 0;
    stoppedByPlayer = 0;
    platform.takeEvent = takeInput;
}

void useMovieInput(const std::vector<MovieEvent>& events, int32_t watch, int32_t endPasses, EventSource playerDevices) {
    devices = playerDevices;
    playingMovie = 1;
    startFeed(feed, events);
    movieWatch = watch;
    movieEndPasses = endPasses;
    stoppedByPlayer = 0;
    platform.takeEvent = takeInput;
}

void useScriptedEvents() { useMovieInput(std::vector<MovieEvent>(), WATCH_NOTHING, -1, takeSdlEvent); }
void queueScriptedEvent(const SDL_Event& event) { feed.waiting.push_back(event); }
int scriptedEventsPending() { return static_cast<int>(feed.waiting.size()); }
void clearScriptedEvents() { feed.waiting.clear(); }

int takeScriptedEvent(SDL_Event* event) { return takeWaitingEvent(feed, event); }

int32_t inputStopped() {
    if (!playingMovie) return 0;
    return stoppedByPlayer || (movieEndPasses >= 0 && feed.pass >= movieEndPasses);
}

GameState passHandlerState() { return handlerState; }

// A replay's devices only listen: ESC and the window's close stop it; everything else is
// dropped, so the movie alone steers the game.
static void watchForEscape() {
    SDL_Event real;
    while (devices(&real)) {
        if (real.type == SDL_QUIT || (real.type == SDL_KEYDOWN && real.key.keysym.sym == SDLK_ESCAPE)) {
            stoppedByPlayer = 1;
        }
    }
}

int takeInput(SDL_Event* event) {
    // A movie stands where the player would: the headless runner's demo ends on its events.
    EventSource player = devices;
    if (playingMovie) {
        if (movieWatch == WATCH_ESCAPE) watchForEscape();
        queueFeedPass(feed);
        player = takeScriptedEvent;
    }
    int took = takeDemoOrPlayerEvent(player, event);
    // The demo may have ended just now and given the title back: its handler runs this pass.
    handlerState = gameState;
    return took;
}
