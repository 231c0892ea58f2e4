// The game state and the game variables: one instance each, alive for the whole run, and the
// title's new game. The actors, the world and the screens read and write them here; the save
// of the whole game is in shell/save.h.
#pragma once

#include <stdint.h>

typedef int32_t GameState;

enum {
    STATE_TITLE = 1,
    STATE_LEVEL_START = 2,
    STATE_PLAYING = 3,
    STATE_LIFE_LOST = 4,
    STATE_LEVEL_DONE = 5,
    STATE_GAME_OVER = 6,
    STATE_GET_READY = 7
};

// What a new game starts with; the bonus and the time are full again at every level.
static const int32_t NEW_GAME_LIVES = 5;
static const int32_t FULL_BONUS = 1000;
static const int32_t FULL_TIME = 900;

// The current state; written by the state handlers, and by the pickups, the runner, the swans
// and the flyer when a level ends or a life is lost.
extern GameState gameState;
// Written by the new-game set-up and the state handlers; score and lives also by addScore.
extern int32_t level;     // 0-based; plays layout level % 8
extern int32_t lives;     // including the one in play
extern int32_t score;
extern int32_t bonus;
extern int32_t timeLeft;
// Playing frames since the program started; advanced only by the playing state, never reset.
extern int32_t playFrameCounter;
// Set by the title screen's quit and by SDL's quit event: the frame loop's last pass is done.
extern int32_t loopDone;

// The best score, shown under the title once there is one. Only a program that keeps it in a
// file sets bestScoreKept and reads bestScore in; a game that ends beats it there and then.
extern int32_t bestScore;
extern int32_t bestScoreKept;

// The title's new game: five lives, a full bonus and time, no score, the level's layout
// loaded, and the get-ready screen next.
void startNewGame(int32_t startLevel);

// A game has ended with finalScore: it becomes the best score when one is kept and it is
// higher. Called by the game-over screen and by a program that ends during a game.
void noteFinalScore(int32_t finalScore);
