// The game variables and the title's new game.
#include "shell/game.h"

#include "world/levels.h"

// The program opens on the title screen; resetting these values elsewhere must keep that start.
GameState gameState = STATE_TITLE;
int32_t level = 0;
int32_t lives = 0;
int32_t score = 0;
int32_t bonus = 0;
int32_t timeLeft = 0;
int32_t playFrameCounter = 0;
int32_t loopDone = 0;
int32_t bestScore = 0;
int32_t bestScoreKept = 0;

void startNewGame(int32_t startLevel) {
    lives = NEW_GAME_LIVES;
    bonus = FULL_BONUS;
    timeLeft = FULL_TIME;
    score = 0;
    level = startLevel;
    loadLayout(layoutOfLevel(level));
    gameState = STATE_GET_READY;
}

void noteFinalScore(int32_t finalScore) {
    // The comparison is strict: an equal score leaves the best unchanged, and nothing changes
    // unless bestScoreKept is set. For example, 500 over a best of 300 becomes the best only when
    // kept.
    if (bestScoreKept && finalScore > bestScore) bestScore = finalScore;
}
