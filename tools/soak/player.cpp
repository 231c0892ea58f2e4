// The random player's inputs, how long it holds them, and the few things it aims for.
#include "tools/soak/player.h"

#include <climits>
#include <cstdlib>

#include "actors/runner.h"
#include "actors/swans.h"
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

void startPlayer(Player& player, uint64_t seed, int32_t skill) {
    player = Player{};
    player.random = seed;
    player.skill = skill;
    player.steerInput = NO_INPUT;
    player.steerThenClimb = NO_INPUT;
}

uint64_t playerRandom(Player& player) { return nextRandom(player); }

void playerLeave(Player& player) { player.leaving = 1; }

static void makeEvent(int32_t input, int32_t pressed, SDL_Event& event) {
    const PlayerInput& in = INPUTS[input];
    if (in.joystick) {
        event = buttonEvent(pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, in.code);
    } else {
        event = keyEvent(pressed ? SDL_KEYDOWN : SDL_KEYUP, static_cast<SDLKey>(in.code));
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
    player.steerAlongY = 0;
    player.steerTarget = targetX;
    player.steerThenClimb = climb;
    player.steerDeadline = pass + std::abs(targetX - runner.x) + STEER_SPARE_PASSES;
    return 1;
}

// Starts climbing to y = 8 * row.
static int32_t climbTo(Player& player, int32_t pass, int32_t row, SDL_Event& event) {
    int32_t targetY = row * CELL_SIZE;
    int32_t input = inputOfKind(player, targetY < runner.y ? KIND_UP : KIND_DOWN);
    if (!press(player, input, INT32_MAX, event)) return 0;
    player.steerInput = input;
    player.steerAlongY = 1;
    player.steerTarget = targetY;
    player.steerThenClimb = NO_INPUT;
    player.steerDeadline = pass + std::abs(targetY - runner.y) + STEER_SPARE_PASSES;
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

// The way to the nearest egg, found on the grid: places are cells the runner can stand in with
// x = 8 * column and y = 8 * row, joined by walking one column along a row and by climbing a
// ladder to its end. Jumps and falls are left to chance.
static const int32_t CELLS = PLAYFIELD_COLUMNS * PLAYFIELD_ROWS;

static int32_t placeOf(int32_t column, int32_t row) { return column * PLAYFIELD_ROWS + row; }

static int32_t footing(int32_t column, int32_t row) {
    int32_t under = tileAt(column, row + 1);
    return under == TILE_FLOOR || under == TILE_LADDER;
}

// Walking needs the floor under the feet, or beside them on a ladder.
static int32_t canWalkFrom(int32_t column, int32_t row) {
    return tileAt(column, row + 1) == TILE_FLOOR || tileAt(column - 1, row + 1) == TILE_FLOOR ||
           tileAt(column + 1, row + 1) == TILE_FLOOR || (footing(column, row) && !isLadder(column, row));
}

// A swan this close to a place, both ways, makes the place one to keep away from.
static const int32_t SWAN_BERTH = 14;

static int32_t nearSwan(int32_t x, int32_t y, int32_t berth) {
    for (const Swan& swan : swans) {
        if (swan.x != NO_SWAN && std::abs(swan.x - x) <= berth && std::abs(swan.y - y) <= berth) return 1;
    }
    return 0;
}

static int32_t canWalkInto(int32_t column, int32_t row) {
    return column >= 0 && column < PLAYFIELD_COLUMNS && tileAt(column, row) != TILE_FLOOR && footing(column, row) &&
           !nearSwan(column * CELL_SIZE, row * CELL_SIZE, SWAN_BERTH);
}

// Where a step into the column ends: on its row, or lower down when the runner walks off an
// edge and falls onto a floor below; -1 when it cannot be taken or the fall goes out of the
// bottom.
static int32_t walkEnd(int32_t column, int32_t row) {
    if (column < 0 || column >= PLAYFIELD_COLUMNS || tileAt(column, row) == TILE_FLOOR) return -1;
    int32_t landing = row;
    while (landing < PLAYFIELD_ROWS - 1 && !footing(column, landing)) ++landing;
    if (landing == PLAYFIELD_ROWS - 1 || !canWalkInto(column, landing)) return -1;
    return placeOf(column, landing);
}

// Where a climb from (column, row) ends: up while the cell over the head is a ladder, down
// while the cell under the feet is one.
static int32_t climbEnd(int32_t column, int32_t row, int32_t up) {
    if (up) {
        while (row - 2 >= 0 && isLadder(column, row - 2)) --row;
    } else {
        while (row + 1 < PLAYFIELD_ROWS - 1 && isLadder(column, row + 1)) ++row;
    }
    return row;
}

// The first move towards the nearest egg the runner can reach: a walk to an x or a climb to
// a y. Returns 0 when no egg can be reached.
static int32_t planTowardsEgg(Player& player, int32_t pass, SDL_Event& event) {
    int32_t startColumn = (runner.x + CELL_SIZE / 2) / CELL_SIZE;
    int32_t startRow = runner.y / CELL_SIZE;
    if (startColumn < 0 || startColumn >= PLAYFIELD_COLUMNS || startRow < 0 || startRow >= PLAYFIELD_ROWS) return 0;
    if (runner.x != startColumn * CELL_SIZE) return steerTo(player, pass, startColumn, NO_INPUT, event);

    int32_t previous[CELLS];
    for (int32_t& place : previous) place = -1;
    int32_t queue[CELLS];
    int32_t head = 0;
    int32_t tail = 0;
    int32_t start = placeOf(startColumn, startRow);
    previous[start] = start;
    queue[tail++] = start;
    int32_t found = -1;
    while (head < tail && found < 0) {
        int32_t place = queue[head++];
        int32_t column = place / PLAYFIELD_ROWS;
        int32_t row = place % PLAYFIELD_ROWS;
        int32_t next[4] = {-1, -1, -1, -1};
        if (canWalkFrom(column, row)) {
            next[0] = walkEnd(column - 1, row);
            next[1] = walkEnd(column + 1, row);
        }
        int32_t up = climbEnd(column, row, 1);
        int32_t down = climbEnd(column, row, 0);
        if (up != row && !nearSwan(column * CELL_SIZE, up * CELL_SIZE, SWAN_BERTH)) next[2] = placeOf(column, up);
        if (down != row && !nearSwan(column * CELL_SIZE, down * CELL_SIZE, SWAN_BERTH)) next[3] = placeOf(column, down);
        for (int32_t to : next) {
            if (to < 0 || previous[to] >= 0) continue;
            previous[to] = place;
            queue[tail++] = to;
            if (tileAt(to / PLAYFIELD_ROWS, to % PLAYFIELD_ROWS) == TILE_EGG) found = to;
        }
    }
    if (found < 0) return 0;
    // The path from the start; its first move, with a run of walks one way along the row taken
    // as one walk.
    int32_t path[CELLS];
    int32_t length = 0;
    for (int32_t place = found; place != start; place = previous[place]) path[length++] = place;
    int32_t first = path[length - 1];
    if (first / PLAYFIELD_ROWS == startColumn) return climbTo(player, pass, first % PLAYFIELD_ROWS, event);
    int32_t step = first / PLAYFIELD_ROWS - startColumn;
    int32_t last = length - 1;
    while (last > 0 && path[last - 1] % PLAYFIELD_ROWS == startRow &&
           path[last - 1] / PLAYFIELD_ROWS - path[last] / PLAYFIELD_ROWS == step) {
        --last;
    }
    return steerTo(player, pass, path[last] / PLAYFIELD_ROWS, NO_INPUT, event);
}

// A swan coming along the runner's row: walk away from it.
static const int32_t SWAN_ALARM = 30;
static const int32_t FLIGHT_COLUMNS = 3;

static int32_t fleeSwans(Player& player, int32_t pass, SDL_Event& event) {
    for (const Swan& swan : swans) {
        if (swan.x == NO_SWAN || std::abs(swan.y - runner.y) > SWAN_BERTH || std::abs(swan.x - runner.x) > SWAN_ALARM) continue;
        int32_t away = swan.x > runner.x ? -1 : 1;
        int32_t column = runner.x / CELL_SIZE + away * FLIGHT_COLUMNS;
        if (column < 0) column = 0;
        if (column >= PLAYFIELD_COLUMNS) column = PLAYFIELD_COLUMNS - 1;
        return steerTo(player, pass, column, NO_INPUT, event);
    }
    return 0;
}

// Walking or climbing to a target: lets go on arrival, or when the way is lost.
static int32_t steer(Player& player, int32_t pass, SDL_Event& event) {
    int32_t slot = heldIndex(player, player.steerInput);
    int32_t at = player.steerAlongY ? runner.y : runner.x;
    int32_t arrived = at == player.steerTarget;
    int32_t kind = INPUTS[player.steerInput].kind;
    int32_t growing = kind == KIND_RIGHT || kind == KIND_DOWN;
    int32_t overshot = growing ? at > player.steerTarget : at < player.steerTarget;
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
    if (chosen->kind == KIND_LADDER) {
        if (!standing() || player.steerInput != NO_INPUT) return 0;
        return aimForLadder(player, pass, event);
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
        if (between(player, 1, 100) <= player.skill && standing() && player.steerInput == NO_INPUT &&
            (fleeSwans(player, pass, event) || planTowardsEgg(player, pass, event))) {
            return 1;
        }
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
