// A random player: presses and releases keys and handheld buttons the way a person might,
// holding directions, jumping, lining up with ladders, going for eggs in reach, starting games
// on the title and now and then giving up. It reads the game state and gives at most one event
// per pass, so every event is taken in the pass it is given for.
#pragma once

#include <SDL.h>

#include <cstdint>

static const int32_t PLAYER_MAX_HELD = 16;

// One key or button that the player holds down, and the pass it lets go in.
struct HeldControl {
    int32_t input;        // index into the player's input table
    int32_t releasePass;
};

struct Player {
    uint64_t random;      // the player's own random sequence; rand() is the game's
    HeldControl held[PLAYER_MAX_HELD];
    int32_t heldCount;
    int32_t leaving;      // 1: quit to the title and leave the program
    int32_t skill;        // out of 100: how often a new move is the planned way to an egg
    // Walking to an x or climbing to a y: the input held for it, the target, and what follows.
    int32_t steerInput;   // -1 when not steering
    int32_t steerAlongY;  // 1: the target is a y (climbing), 0: an x (walking)
    int32_t steerTarget;
    int32_t steerThenClimb;  // an up or down input to hold on arrival, or -1
    int32_t steerDeadline;
};

// A player whose choices follow from the seed; skill (0 to 100) is how often it makes for the
// nearest egg it can reach by walking and climbing instead of doing something at random.
void startPlayer(Player& player, uint64_t seed, int32_t skill);

// The player's next random number, for choices around the game (start levels, lengths).
uint64_t playerRandom(Player& player);

// From now on the player works towards quitting from the title, which ends the program.
void playerLeave(Player& player);

// Seeing the state before this pass, the player's event for it: returns 1 and fills event,
// or 0 for none. Never presses quit on the title unless leaving.
int32_t playerEvent(Player& player, int32_t pass, SDL_Event& event);
