// The demo: a solution movie played through the real frame loop from a fresh game, its events
// fed one pass at a time as every movie is.
#include "drive/demo.h"

#include <vector>

#include "drive/demo_movies.h"
#include "drive/movie.h"
#include "shell/controls.h"
#include "shell/cues.h"
#include "shell/loop.h"
#include "shell/present.h"
#include "shell/save.h"
#include "shell/states.h"

// The caption, from the frontend sheet, in the black margin under the playfield.
static const ScreenCaption DEMO_CAPTION = {144, 40, 176, 8, 36, 248};
// A demo whose game neither ends its level nor its game this long after the movie's last
// event ends anyway.
static const int32_t DEMO_OVERTIME_PASSES = 2000;

static int32_t demoOn = 0;
static int32_t demoActive = 0;
static int32_t titleIdlePasses = 0;
static int32_t nextDemoMovie = 0;

static MovieFeed demoFeed;
static int32_t demoLevelDone = 0;  // the demo's level was finished: its tally ran
static int32_t demoGameBegun = 0;  // the demo's title started its game

// What the demo puts back when it ends.
static GameSave savedGame;
static int32_t savedNewGameLevel = 0;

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
    setScreenCaption(NULL);
    demoFeed.waiting.clear();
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
    return demoFeed.pass > lastEventPass(demoFeed.events) + DEMO_OVERTIME_PASSES;
}

static int isKeyOrButton(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_JOYBUTTONDOWN ||
           event.type == SDL_JOYBUTTONUP;
}

int takeDemoOrPlayerEvent(int (*devices)(SDL_Event* event), SDL_Event* event) {
    if (!demoActive) return devices(event);
    SDL_Event player;
    while (devices(&player)) {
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
    return takeFeedEvent(demoFeed, event);
}

// Saves the game, puts the program back to its start with the next movie's level as the new
// game's, and lets the movie play from the next pass on. The caption goes over the title at
// once.
static void startDemo() {
    Movie movie;
    std::string error;
    int32_t number = nextDemoMovie;
    nextDemoMovie = (nextDemoMovie + 1) % DEMO_MOVIE_COUNT;
    if (DEMO_MOVIES[number] == NULL || !parseMovie(DEMO_MOVIES[number], movie, error)) return;
    saveGame(savedGame);
    savedNewGameLevel = newGameLevel;
    int32_t playerVolume = masterVolume;
    // The pass that started the demo still paces the next one from its own tick reading.
    Uint32 passTicks = lastFrameTicks;
    haltEveryCue();
    resetProgram();
    lastFrameTicks = passTicks;
    newGameLevel = number;
    // The demo plays as loud as the player left the game.
    masterVolume = playerVolume;
    changeVolume(0);
    startFeed(demoFeed, movie.events);
    demoLevelDone = 0;
    demoGameBegun = 0;
    demoActive = 1;
    setScreenCaption(&DEMO_CAPTION);
    presentScreen();
}

void noteTitlePass(int32_t titlePass) {
    if (!demoOn || demoActive || !titlePass) return;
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
