// The game state and the game variables: one instance each, alive for the whole run.
#pragma once

#include <cstdint>

typedef int32_t GameState;

enum {
    STATE_TITLE = 1,
    STATE_LEVEL_START = 2,
    STATE_PLAYING = 3,
    STATE_LIFE_LOST = 4,
    STATE_LEVEL_DONE = 5,
    STATE_GAME_OVER = 6,
    STATE_GET_READY = 7,
};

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
