// The random player's inputs, how long it holds them, and the few things it aims for.
#include "tools/soak/player.h"

#include <climits>
#include <cstdlib>

#include "actors/runner.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "world/playfield.h"

enum InputKind {
    KIND_LEFT,
    KIND_RIGHT,
    KIND_UP,
    KIND_DOWN,
    KIND_DIAGONAL,
    KIND_JUMP,
    KIND_START,
    KIND_QUIT,
    KIND_VOLUME,
    KIND_IGNORED,  // keys and buttons the game does not use
    KIND_LADDER,   // walk to a ladder in reach, stop on its column and climb
    KIND_EGG,      // walk to an egg in the runner's rows
};

struct PlayerInput {
    int32_t joystick;  // 1: a handheld button, 0: a key
    int32_t code;
    int32_t kind;
};

// Every control comes both from the keyboard and from the handheld where the game has both.
static const PlayerInput INPUTS[] = {
    {0, SDLK_LEFT, KIND_LEFT},
    {1, BUTTON_LEFT, KIND_LEFT},
    {0, SDLK_RIGHT, KIND_RIGHT},
    {1, BUTTON_RIGHT, KIND_RIGHT},
    {0, SDLK_UP, KIND_UP},
    {1, BUTTON_UP, KIND_UP},
    {0, SDLK_DOWN, KIND_DOWN},
    {1, BUTTON_DOWN, KIND_DOWN},
    {1, BUTTON_UP_LEFT, KIND_DIAGONAL},
    {1, BUTTON_DOWN_LEFT, KIND_DIAGONAL},
    {1, BUTTON_DOWN_RIGHT, KIND_DIAGONAL},
    {1, BUTTON_UP_RIGHT, KIND_DIAGONAL},
    {0, SDLK_SPACE, KIND_JUMP},
    {1, BUTTON_A, KIND_JUMP},
    {1, BUTTON_B, KIND_JUMP},
    {1, BUTTON_X, KIND_JUMP},
    {1, BUTTON_Y, KIND_JUMP},
    {0, SDLK_TAB, KIND_START},
    {1, BUTTON_START, KIND_START},
    {0, SDLK_ESCAPE, KIND_QUIT},
    {1, BUTTON_SELECT, KIND_QUIT},
    {1, BUTTON_VOLUME_UP, KIND_VOLUME},
    {1, BUTTON_VOLUME_DOWN, KIND_VOLUME},
    {1, BUTTON_L, KIND_IGNORED},
    {1, BUTTON_R, KIND_IGNORED},
    {1, BUTTON_CLICK, KIND_IGNORED},
    {0, SDLK_a, KIND_IGNORED},
    {0, SDLK_RETURN, KIND_IGNORED},
};
static const int32_t INPUT_COUNT = sizeof INPUTS / sizeof INPUTS[0];

// What the player does in play when it starts something new, how often, and for how many
// passes it holds the input.
struct KindChoice {
    int32_t kind;
    int32_t weight;
    int32_t shortest;
    int32_t longest;
};

static const KindChoice PLAY_CHOICES[] = {
    {KIND_LEFT, 14, 1, 120},
    {KIND_RIGHT, 14, 1, 120},
    {KIND_UP, 6, 1, 80},
    {KIND_DOWN, 6, 1, 80},
    {KIND_DIAGONAL, 6, 1, 60},
    {KIND_JUMP, 16, 1, 25},
    {KIND_VOLUME, 1, 1, 30},
    {KIND_IGNORED, 2, 1, 20},
    {KIND_LADDER, 14, 0, 0},
    {KIND_EGG, 12, 0, 0},
};
static const int32_t PLAY_CHOICE_COUNT = sizeof PLAY_CHOICES / sizeof PLAY_CHOICES[0];

// Chances per pass, as one in N.
static const int32_t PLAY_PRESS_ONE_IN = 5;      // something new in play
static const int32_t SCREEN_PRESS_ONE_IN = 40;   // something pressed over a caption or the tally
static const int32_t TITLE_START_ONE_IN = 15;    // start pressed on the title
static const int32_t PLAY_QUIT_ONE_IN = 12000;   // giving up in play
static const int32_t SCREEN_QUIT_ONE_IN = 20000; // quit pressed where the game ignores it
static const int32_t SHORTEST_START = 1;
static const int32_t LONGEST_START = 10;
static const int32_t LONGEST_QUIT = 60;
static const int32_t STEER_SPARE_PASSES = 30;   // beyond the distance, before steering gives up
static const int32_t SHORTEST_CLIMB = 8;        // up or down held once on a ladder's column
static const int32_t LONGEST_CLIMB = 160;

static const int32_t NO_INPUT = -1;

static uint64_t nextRandom(Player& player) {
    // splitmix64
    uint64_t z = (player.random += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

static int32_t between(Player& player, int32_t low, int32_t high) {
    return low + static_cast<int32_t>(nextRandom(player) % static_cast<uint64_t>(high - low + 1));
}

static int32_t oneIn(Player& player, int32_t n) { return nextRandom(player) % static_cast<uint64_t>(n) == 0; }

void startPlayer(Player& player, uint64_t seed) {
    player = Player{};
    player.random = seed;
    player.steerInput = NO_INPUT;
    player.steerThenClimb = NO_INPUT;
}

uint64_t playerRandom(Player& player) { return nextRandom(player); }

void playerLeave(Player& player) { player.leaving = 1; }

static void makeEvent(int32_t input, int32_t pressed, SDL_Event& event) {
    event = SDL_Event{};
    const PlayerInput& in = INPUTS[input];
    if (in.joystick) {
        Uint8 type = pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        event.type = type;
        event.jbutton.type = type;
        event.jbutton.which = 0;
        event.jbutton.button = static_cast<Uint8>(in.code);
        event.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    } else {
        Uint8 type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
        event.type = type;
        event.key.type = type;
        event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = static_cast<SDLKey>(in.code);
    }
}

static int32_t heldIndex(const Player& player, int32_t input) {
    for (int32_t i = 0; i < player.heldCount; ++i) {
        if (player.held[i].input == input) return i;
    }
    return -1;
}

static int32_t holdsKind(const Player& player, int32_t kind) {
    for (int32_t i = 0; i < player.heldCount; ++i) {
        if (INPUTS[player.held[i].input].kind == kind) return 1;
    }
    return 0;
}

// Presses an input, to be let go in releasePass. Returns 0 when it is held already.
static int32_t press(Player& player, int32_t input, int32_t releasePass, SDL_Event& event) {
    if (heldIndex(player, input) >= 0 || player.heldCount == PLAYER_MAX_HELD) return 0;
    player.held[player.heldCount++] = HeldControl{input, releasePass};
    makeEvent(input, 1, event);
    return 1;
}

static void release(Player& player, int32_t slot, SDL_Event& event) {
    makeEvent(player.held[slot].input, 0, event);
    player.held[slot] = player.held[--player.heldCount];
}

// One of the inputs of a kind, key or button at random.
static int32_t inputOfKind(Player& player, int32_t kind) {
    int32_t count = 0;
    for (const PlayerInput& in : INPUTS) count += in.kind == kind;
    int32_t pick = between(player, 0, count - 1);
    for (int32_t i = 0; i < INPUT_COUNT; ++i) {
        if (INPUTS[i].kind == kind && pick-- == 0) return i;
    }
    return NO_INPUT;
}

static int32_t standing() { return runner.airborne == 0 && runner.onLift == 0 && runner.y % CELL_SIZE == 0; }

// Starts walking to x = 8 * column; on arrival the climb input, if any, is pressed.
static int32_t steerTo(Player& player, int32_t pass, int32_t column, int32_t climb, SDL_Event& event) {
    int32_t targetX = column * CELL_SIZE;
    if (targetX == runner.x) {
        if (climb == NO_INPUT) return 0;
        player.steerThenClimb = climb;
        return 0;
    }
    int32_t input = inputOfKind(player, targetX > runner.x ? KIND_RIGHT : KIND_LEFT);
    if (!press(player, input, INT32_MAX, event)) return 0;
    player.steerInput = input;
    player.steerTargetX = targetX;
    player.steerThenClimb = climb;
    player.steerDeadline = pass + std::abs(targetX - runner.x) + STEER_SPARE_PASSES;
    return 1;
}

// The nearest column in reach whose ladder leads up from the runner's row or down from its
// floor, and the way to climb it.
static int32_t aimForLadder(Player& player, int32_t pass, SDL_Event& event) {
    int32_t row = runner.y / CELL_SIZE;
    int32_t best = -1;
    for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
        if (!isLadder(column, row - 2) && !isLadder(column, row + 1)) continue;
        if (best < 0 || std::abs(column * CELL_SIZE - runner.x) < std::abs(best * CELL_SIZE - runner.x)) best = column;
    }
    if (best < 0) return 0;
    int32_t up = isLadder(best, row - 2);
    int32_t down = isLadder(best, row + 1);
    int32_t kind = up && down ? (between(player, 0, 1) ? KIND_UP : KIND_DOWN) : (up ? KIND_UP : KIND_DOWN);
    return steerTo(player, pass, best, inputOfKind(player, kind), event);
}

// The nearest egg in the two rows of the runner's body.
static int32_t aimForEgg(Player& player, int32_t pass, SDL_Event& event) {
    int32_t row = runner.y / CELL_SIZE;
    int32_t best = -1;
    for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
        if (tileAt(column, row) != TILE_EGG && tileAt(column, row - 1) != TILE_EGG) continue;
        if (best < 0 || std::abs(column * CELL_SIZE - runner.x) < std::abs(best * CELL_SIZE - runner.x)) best = column;
    }
    if (best < 0) return 0;
    return steerTo(player, pass, best, NO_INPUT, event);
}

// Walking to a column: lets go on arrival, or when the way is lost.
static int32_t steer(Player& player, int32_t pass, SDL_Event& event) {
    int32_t slot = heldIndex(player, player.steerInput);
    int32_t arrived = runner.x == player.steerTargetX;
    int32_t goingRight = INPUTS[player.steerInput].kind == KIND_RIGHT;
    int32_t overshot = goingRight ? runner.x > player.steerTargetX : runner.x < player.steerTargetX;
    if (!arrived && !overshot && pass <= player.steerDeadline && gameState == STATE_PLAYING) return 0;
    player.steerInput = NO_INPUT;
    if (!arrived) player.steerThenClimb = NO_INPUT;
    if (slot < 0) return 0;
    release(player, slot, event);
    return 1;
}

static int32_t playChoice(Player& player, int32_t pass, SDL_Event& event) {
    int32_t total = 0;
    for (const KindChoice& choice : PLAY_CHOICES) total += choice.weight;
    int32_t pick = between(player, 0, total - 1);
    const KindChoice* chosen = &PLAY_CHOICES[0];
    for (int32_t i = 0; i < PLAY_CHOICE_COUNT; ++i) {
        if (pick < PLAY_CHOICES[i].weight) {
            chosen = &PLAY_CHOICES[i];
            break;
        }
        pick -= PLAY_CHOICES[i].weight;
    }
    if (chosen->kind == KIND_LADDER || chosen->kind == KIND_EGG) {
        if (!standing() || player.steerInput != NO_INPUT) return 0;
        return chosen->kind == KIND_LADDER ? aimForLadder(player, pass, event) : aimForEgg(player, pass, event);
    }
    int32_t input = inputOfKind(player, chosen->kind);
    return press(player, input, pass + between(player, chosen->shortest, chosen->longest), event);
}

// Leaving: let go of everything, quit to the title, let go of quit, and press it afresh there.
static int32_t leave(Player& player, SDL_Event& event) {
    int32_t quitSlot = -1;
    for (int32_t i = 0; i < player.heldCount; ++i) {
        if (INPUTS[player.held[i].input].kind == KIND_QUIT) {
            quitSlot = i;
        } else {
            release(player, i, event);
            return 1;
        }
    }
    player.steerInput = NO_INPUT;
    player.steerThenClimb = NO_INPUT;
    if (gameState == STATE_TITLE && quitSlot >= 0) {
        release(player, quitSlot, event);
        return 1;
    }
    if (quitSlot >= 0) return 0;
    return press(player, inputOfKind(player, KIND_QUIT), INT32_MAX, event);
}

int32_t playerEvent(Player& player, int32_t pass, SDL_Event& event) {
    if (player.leaving) return leave(player, event);

    // Letting go comes first, oldest due first; quit is never let go of only to be pressed
    // again on the title, which would end the program.
    for (int32_t i = 0; i < player.heldCount; ++i) {
        if (player.held[i].releasePass <= pass) {
            release(player, i, event);
            return 1;
        }
    }
    if (player.steerInput != NO_INPUT) {
        if (steer(player, pass, event)) return 1;
        if (player.steerInput != NO_INPUT) return 0;
    }
    if (player.steerThenClimb != NO_INPUT) {
        int32_t climb = player.steerThenClimb;
        player.steerThenClimb = NO_INPUT;
        if (gameState == STATE_PLAYING) {
            return press(player, climb, pass + between(player, SHORTEST_CLIMB, LONGEST_CLIMB), event);
        }
    }

    if (gameState == STATE_TITLE) {
        if (holdsKind(player, KIND_START) || !oneIn(player, TITLE_START_ONE_IN)) return 0;
        return press(player, inputOfKind(player, KIND_START), pass + between(player, SHORTEST_START, LONGEST_START), event);
    }
    if (gameState == STATE_PLAYING) {
        if (oneIn(player, PLAY_QUIT_ONE_IN)) {
            return press(player, inputOfKind(player, KIND_QUIT), pass + between(player, 1, LONGEST_QUIT), event);
        }
        if (!oneIn(player, PLAY_PRESS_ONE_IN)) return 0;
        return playChoice(player, pass, event);
    }
    // Over the captions, the tally and the lost-life tune: now and then something is pressed,
    // and it is taken one event per pass afterwards like any other.
    if (oneIn(player, SCREEN_QUIT_ONE_IN)) {
        return press(player, inputOfKind(player, KIND_QUIT), pass + between(player, 1, LONGEST_QUIT), event);
    }
    if (!oneIn(player, SCREEN_PRESS_ONE_IN)) return 0;
    return playChoice(player, pass, event);
}
