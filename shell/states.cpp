// The state handlers, one per state, each run once per pass of the frame loop.
#include "shell/states.h"

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "draw/frame.h"
#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "shell/platform.h"
#include "shell/present.h"
#include "world/levels.h"
#include "world/pickups.h"
#include "world/reset.h"

static const int32_t TIME_STEP_FRAMES = 10;
static const int32_t BONUS_STEP_FRAMES = 50;
static const Uint32 CAPTION_PAUSE_MS = 2000;
static const Uint32 TALLY_PAUSE_MS = 1000;
// The life-lost wait sleeps this long between questions to the mixer instead of spinning.
static const Uint32 TUNE_POLL_MS = 5;

// The captions, in frontend sheet pixels, and where they land in logical units.
static const int32_t CAPTION_WIDTH = 140;
static const int32_t CAPTION_HEIGHT = 8;
static const int32_t GET_READY_SOURCE_Y = 32;
static const int32_t GAME_OVER_SOURCE_Y = 40;
static const int32_t SECOND_LINE_SOURCE_Y = 48;
static const int32_t CAPTION_X = 45;
static const int32_t CAPTION_Y = 100;
static const int32_t SECOND_LINE_X = 49;
static const int32_t SECOND_LINE_Y = 130;
// The best score under the title: its label, in frontend sheet pixels, and its six digits,
// in logical units, side by side on the title's last free lines.
static const int32_t BEST_LABEL_SOURCE_X = 144;
static const int32_t BEST_LABEL_SOURCE_Y = 32;
static const int32_t BEST_LABEL_WIDTH = 48;
static const int32_t BEST_LABEL_X = 50;
static const int32_t BEST_Y = 242;
static const int32_t BEST_DIGITS_X = 72;
static const int32_t BEST_DIGITS = 6;
// The black box behind the game-over caption, in screen pixels.
static const SDL_Rect GAME_OVER_BOX = {64, 84, 192, 57};

// Initialised from the constant, so the headless runner can start a new game further on.
int32_t newGameLevel = 0;

static void drawCaption(int32_t sourceY, int32_t x, int32_t y) {
    drawSprite(assets.frontendSheet, assets.screen, 0, sourceY, x, y, CAPTION_WIDTH, CAPTION_HEIGHT);
}

// The title picture, with the best score under it once there is one; start sets up a new
// game, a fresh quit press ends the loop. Both can happen in the same frame: the new game is
// set up and the program ends anyway.
static void runTitle() {
    drawSprite(assets.startSheet, assets.screen, 0, 0, 0, 0, assets.startSheet->w, assets.startSheet->h);
    if (bestScore > 0) {
        drawSprite(assets.frontendSheet, assets.screen, BEST_LABEL_SOURCE_X, BEST_LABEL_SOURCE_Y, BEST_LABEL_X, BEST_Y,
                   BEST_LABEL_WIDTH, CAPTION_HEIGHT);
        drawNumber(BEST_DIGITS_X, BEST_Y, bestScore, BEST_DIGITS);
    }
    presentScreen();
    if (controls.start == 1) startNewGame(newGameLevel);
    if (controls.quit == 1 && controls.previousQuit == 0) loopDone = 1;
}

static void runGetReady() {
    SDL_FillRect(assets.screen, NULL, 0);
    drawCaption(GET_READY_SOURCE_Y, CAPTION_X, CAPTION_Y);
    drawCaption(SECOND_LINE_SOURCE_Y, SECOND_LINE_X, SECOND_LINE_Y);
    presentScreen();
    platformDelay(CAPTION_PAUSE_MS);
    gameState = STATE_LEVEL_START;
}

static void runLevelStart() {
    resetLevel();
    gameState = STATE_PLAYING;
}

struct PlayStep {
    void (*run)();
    int32_t runnerPart;  // 1: one of the runner's steps, 0: the swans' or the flyer's
};

// The steps of a playing frame, in their fixed order.
static const PlayStep PLAY_STEPS[] = {
    {updateRunner, 1},
    {collectPickups, 1},
    {animateRunner, 1},
    {updateSwans, 0},
    {checkSwanContact, 0},
    {updateFlyer, 0},
    {checkFlyerContact, 0},
    {checkRunnerDeath, 1},
    {advanceFlyerAnimation, 0},
    {moveLift, 1},
};
static const int32_t PLAY_STEP_COUNT = sizeof PLAY_STEPS / sizeof PLAY_STEPS[0];

void updateRunnerPartOfFrame() {
    for (int32_t i = 0; i < PLAY_STEP_COUNT; ++i) {
        if (PLAY_STEPS[i].runnerPart) PLAY_STEPS[i].run();
    }
}

void updatePlayingFrame() {
    for (int32_t i = 0; i < PLAY_STEP_COUNT; ++i) PLAY_STEPS[i].run();
    if (gameState != STATE_LEVEL_DONE && timeLeft == 0) gameState = STATE_LIFE_LOST;
    if (controls.quit == 1) gameState = STATE_GAME_OVER;
}

// One playing frame: its logic, the picture, then the counters of the time and the bonus.
static void runPlaying() {
    updatePlayingFrame();
    drawPlayingFrame();

    // The counter is never reset, so the first decrement of a level comes after 1 to 10
    // frames (time) and 1 to 50 frames (bonus).
    playFrameCounter += 1;
    if (timeLeft > 0 && playFrameCounter % TIME_STEP_FRAMES == 0) timeLeft -= 1;
    if (bonus > 0 && playFrameCounter % BONUS_STEP_FRAMES == 0) bonus -= BONUS_STEP;
}

// The tune plays over the last playing frame; nothing is drawn and no event is taken until it
// ends. A silent or missing tune ends the wait at once.
static void runLifeLost() {
    haltCue(CUE_WALK);
    haltCue(CUE_CLIMB);
    haltCue(CUE_JUMP);
    haltCue(CUE_FALL);
    playCue(CUE_LIFE_LOST);
    timeLeft = FULL_TIME;
    lives -= 1;
    while (isCuePlaying(CUE_LIFE_LOST)) platformDelay(TUNE_POLL_MS);
    resetLevel();
    gameState = lives > 0 ? STATE_GET_READY : STATE_GAME_OVER;
}

// The bonus moves into the score 10 points a frame under applause; the next level then begins
// at once, without the get-ready screen.
static void runLevelDone() {
    if (!isCuePlaying(CUE_LEVEL_DONE)) playCue(CUE_LEVEL_DONE);
    addScore(TALLY_POINTS);
    bonus -= BONUS_STEP;
    if (bonus < 0) bonus = 0;
    drawTallyFrame();
    if (bonus == 0) {
        platformDelay(TALLY_PAUSE_MS);
        level += 1;
        bonus = FULL_BONUS;
        timeLeft = FULL_TIME;
        loadLayout(layoutOfLevel(level));
        gameState = STATE_LEVEL_START;
    }
}

// A black box over the last playing frame with the game-over caption. The game has ended:
// its score becomes the best score when it beats it.
static void runGameOver() {
    noteFinalScore(score);
    SDL_Rect box = GAME_OVER_BOX;
    SDL_FillRect(assets.screen, &box, 0);
    drawCaption(GAME_OVER_SOURCE_Y, CAPTION_X, CAPTION_Y);
    drawCaption(SECOND_LINE_SOURCE_Y, SECOND_LINE_X, SECOND_LINE_Y);
    presentScreen();
    platformDelay(CAPTION_PAUSE_MS);
    gameState = STATE_TITLE;
}

void runStateHandler() {
    switch (gameState) {
    case STATE_TITLE: runTitle(); break;
    case STATE_GET_READY: runGetReady(); break;
    case STATE_LEVEL_START: runLevelStart(); break;
    case STATE_PLAYING: runPlaying(); break;
    case STATE_LIFE_LOST: runLifeLost(); break;
    case STATE_LEVEL_DONE: runLevelDone(); break;
    case STATE_GAME_OVER: runGameOver(); break;
    default: break;
    }
}
