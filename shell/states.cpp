// The state handlers, one per state, each run once per pass of the frame loop.
#include "shell/states.h"

#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/loop.h"

GameState gameState = STATE_TITLE;
int32_t level = 0;
int32_t lives = 0;
int32_t score = 0;
int32_t bonus = 0;
int32_t timeLeft = 0;
int32_t playFrameCounter = 0;

// The title picture, whole; a fresh quit press ends the loop.
static void runTitle() {
    drawSprite(assets.startSheet, assets.screen, 0, 0, 0, 0, assets.startSheet->w, assets.startSheet->h);
    SDL_Flip(assets.screen);
    if (controls.quit == 1 && controls.previousQuit == 0) loopDone = 1;
}

void runStateHandler() {
    switch (gameState) {
    case STATE_TITLE: runTitle(); break;
    default: break;
    }
}
