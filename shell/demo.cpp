// The demo: a solution movie played through the real frame loop from a fresh game. It takes
// the event seam over while it plays: the player's keys and buttons only end it, and the
// movie's events go to the loop, one pass at a time, as the headless runner feeds them.
#include "shell/demo.h"

#include <deque>
#include <vector>

#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/cues.h"
#include "shell/demo_movies.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/movie.h"
#include "shell/platform.h"
#include "shell/present.h"
#include "shell/states.h"

// The caption, in frontend sheet pixels, drawn in the black margin under the playfield.
static const int32_t DEMO_CAPTION_SOURCE_X = 144;
static const int32_t DEMO_CAPTION_SOURCE_Y = 40;
static const int32_t DEMO_CAPTION_WIDTH = 176;
static const int32_t DEMO_CAPTION_HEIGHT = 8;
static const int32_t DEMO_CAPTION_X = 36;
static const int32_t DEMO_CAPTION_Y = 248;
// A demo whose game neither ends its level nor its game this long after the movie's last
// event ends anyway.
static const int32_t DEMO_OVERTIME_PASSES = 2000;

static int32_t demoOn = 0;
static int32_t demoActive = 0;
static int32_t titleIdlePasses = 0;
static int32_t nextDemoMovie = 0;

static std::vector<MovieEvent> demoEvents;
static size_t nextDemoEvent = 0;
// The movie's events queued and not yet taken, kept apart from the player's.
static std::deque<SDL_Event> demoQueue;
static int32_t demoPass = 0;
static int32_t demoLevelDone = 0;  // the demo's level was finished: its tally ran
static int32_t demoGameBegun = 0;  // the demo's title started its game

// What the demo puts back when it ends.
static GameSave savedGame;
static int32_t savedNewGameLevel = 0;
static int (*playerPollEvent)(SDL_Event* event) = nullptr;

void enableDemo() { demoOn = 1; }

int32_t demoRunning() { return demoActive; }

static void haltEveryCue() {
    for (int32_t cue = 0; cue < CUE_COUNT; ++cue) haltCue(static_cast<Cue>(cue));
}

// Puts the game back as the title left it, and the player's events back in charge.
static void endDemo() {
    demoActive = 0;
    haltEveryCue();
    restoreGame(savedGame);
    newGameLevel = savedNewGameLevel;
    platform.pollEvent = playerPollEvent;
    eventsFromMovie = 0;
    demoQueue.clear();
}

void disableDemo() {
    if (demoActive) endDemo();
    demoOn = 0;
    titleIdlePasses = 0;
    nextDemoMovie = 0;
}

// The demo has shown what it came for: its level is done and the next one begins, or its game
// is over, or it has run long past its movie. It ends before a game-over screen would run, so
// a demo's game never ends as a player's does and its score is never kept.
static int demoFinished() {
    if (gameState == STATE_LEVEL_DONE) demoLevelDone = 1;
    if (gameState != STATE_TITLE) demoGameBegun = 1;
    if (demoLevelDone && gameState == STATE_LEVEL_START) return 1;
    if (demoGameBegun && (gameState == STATE_TITLE || gameState == STATE_GAME_OVER)) return 1;
    int32_t lastPass = demoEvents.empty() ? 0 : demoEvents.back().pass;
    return demoPass > lastPass + DEMO_OVERTIME_PASSES;
}

static int isKeyOrButton(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_JOYBUTTONDOWN ||
           event.type == SDL_JOYBUTTONUP;
}

// The demo's event source, asked once per pass. A press of any key or button ends the demo and
// is used up; a release ends it too and goes on to the title, so that what is held stays true;
// the window's close ends it and goes on to end the program. Otherwise the movie's events for
// this pass are queued and the oldest waiting one is taken.
static int demoPollEvent(SDL_Event* event) {
    SDL_Event player;
    while (playerPollEvent(&player)) {
        // The window's own keys switch full screen and leave the demo playing.
        if (takeWindowKey(player)) continue;
        if (player.type == SDL_QUIT || isKeyOrButton(player)) {
            endDemo();
            int handOn = player.type != SDL_KEYDOWN && player.type != SDL_JOYBUTTONDOWN;
            if (handOn) *event = player;
            return handOn;
        }
    }
    if (demoFinished()) {
        endDemo();
        return 0;
    }
    SDL_Event movieEvent;
    while (takeMovieEvent(demoEvents, nextDemoEvent, demoPass, movieEvent)) demoQueue.push_back(movieEvent);
    ++demoPass;
    if (demoQueue.empty()) return 0;
    *event = demoQueue.front();
    demoQueue.pop_front();
    return 1;
}

// Saves the game, puts the program back to its start with the next movie's level as the new
// game's, and lets the movie play from the next pass on.
static void startDemo() {
    demoEvents.clear();
    std::string error;
    int32_t movie = nextDemoMovie;
    nextDemoMovie = (nextDemoMovie + 1) % DEMO_MOVIE_COUNT;
    if (DEMO_MOVIES[movie] == nullptr || !parseMovie(DEMO_MOVIES[movie], demoEvents, error)) return;
    saveGame(savedGame);
    savedNewGameLevel = newGameLevel;
    int32_t playerVolume = masterVolume;
    haltEveryCue();
    resetProgram();
    newGameLevel = movie;
    // The demo plays as loud as the player left the game.
    masterVolume = playerVolume;
    changeVolume(0);
    playerPollEvent = platform.pollEvent;
    platform.pollEvent = demoPollEvent;
    eventsFromMovie = 1;
    demoQueue.clear();
    nextDemoEvent = 0;
    demoPass = 0;
    demoLevelDone = 0;
    demoGameBegun = 0;
    demoActive = 1;
}

void noteTitlePass() {
    if (!demoOn || demoActive) return;
    if (gameState != STATE_TITLE || loopDone || passTookEvent) {
        titleIdlePasses = 0;
        return;
    }
    titleIdlePasses += 1;
    if (titleIdlePasses >= DEMO_IDLE_PASSES) {
        titleIdlePasses = 0;
        startDemo();
    }
}

int32_t drawDemoCaption() {
    if (!demoActive) return 0;
    drawSprite(assets.frontendSheet, assets.screen, DEMO_CAPTION_SOURCE_X, DEMO_CAPTION_SOURCE_Y, DEMO_CAPTION_X,
               DEMO_CAPTION_Y, DEMO_CAPTION_WIDTH, DEMO_CAPTION_HEIGHT);
    return 1;
}
