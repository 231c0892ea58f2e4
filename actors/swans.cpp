// The swans: eight slots of walking enemies that step every tenth frame, choose their way at
// every cell, stop to eat the grain beside them, and cost the runner a life on contact.
#include "actors/swans.h"

#include <cstdlib>

#include "actors/runner.h"
#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/game.h"
#include "world/playfield.h"

Swan swans[SWAN_SLOTS];
int32_t swanFrameCounter = 0;

const NamedField<Swan> SWAN_FIELDS[SWAN_FIELD_COUNT] = {
    {"x", &Swan::x},
    {"y", &Swan::y},
    {"direction", &Swan::direction},
    {"eatCounter", &Swan::eatCounter},
    {"animFrame", &Swan::animFrame},
};
// Every field of Swan has a name: a field left out makes this array's size -1 and stops the build.
typedef char everySwanFieldNamed[sizeof(Swan) == sizeof(int32_t) * SWAN_FIELD_COUNT ? 1 : -1];

static const int32_t DIRECTION_COUNT = 4;
static const int32_t REVERSE = 2;          // d ^ REVERSE is the way back
static const int32_t EAT_CLEAR_STEP = 2;   // the grain goes at this step of the meal

static const int32_t SWAN_PICTURE_WIDTH = 32;   // sheet pixels
static const int32_t SWAN_PICTURE_HEIGHT = 20;
static const int32_t SWAN_DRAW_DROP = 19;       // logical units from y down to the picture top

// The swans sheet is one column of ten pictures. Source y by direction, eatCounter (0 to 4)
// and animFrame (0, 1): two walking pictures each way, two eating pictures each way (the
// head down at the second step of the meal), and the two climbing pictures.
static const int32_t SWAN_SOURCE_Y[DIRECTION_COUNT][SWAN_EAT_STEPS + 1][2] = {
    {{40, 140}, {40, 140}, {40, 140}, {40, 140}, {40, 140}},       // DIR_UP: climbing
    {{0, 20}, {60, 60}, {80, 80}, {60, 60}, {0, 0}},               // DIR_RIGHT
    {{40, 140}, {40, 140}, {40, 140}, {40, 140}, {40, 140}},       // DIR_DOWN: climbing
    {{100, 120}, {160, 160}, {180, 180}, {160, 160}, {100, 100}},  // DIR_LEFT
};

// Logical units added to x where the picture is drawn, by direction and animFrame: the left
// pictures sit further left, and the second climbing picture is shifted along the ladder.
static const int32_t SWAN_DRAW_SHIFT[DIRECTION_COUNT][2] = {
    {0, -7},   // DIR_UP
    {0, 0},    // DIR_RIGHT
    {0, -7},   // DIR_DOWN
    {-6, -6},  // DIR_LEFT
};

// Sideways is open where the next cell of the row below carries the swan; a ladder cell there
// counts as a bridge when floor lies on either side of it. `step` is +1 right, -1 left.
static int32_t sideOpen(int32_t column, int32_t below, int32_t step) {
    int32_t next = tileAt(column + step, below);
    if (next == TILE_FLOOR) return 1;
    if (next != TILE_LADDER) return 0;
    return tileAt(column, below) == TILE_FLOOR || tileAt(column + 2 * step, below) == TILE_FLOOR;
}

// The lowest-numbered open direction; the last of them when `highest` is set.
static int32_t pickOpen(const int32_t open[DIRECTION_COUNT], int32_t highest) {
    int32_t chosen = -1;
    for (int32_t d = 0; d < DIRECTION_COUNT; ++d) {
        if (!open[d]) continue;
        if (chosen < 0 || highest) chosen = d;
    }
    return chosen;
}

// The middle one of exactly three open directions.
static int32_t middleOpen(const int32_t open[DIRECTION_COUNT]) {
    int32_t seen = 0;
    for (int32_t d = 0; d < DIRECTION_COUNT; ++d) {
        if (open[d] && ++seen == 2) return d;
    }
    return -1;
}

void chooseSwanDirection(Swan& swan) {
    int32_t column = swan.x / CELL_SIZE;
    int32_t row = swan.y / CELL_SIZE;
    int32_t below = row + 1;  // the row the swan walks on

    // Up only where the ladder reaches two rows above; down where a ladder lies underfoot.
    int32_t open[DIRECTION_COUNT];
    open[DIR_UP] = tileAt(column, row - 2) == TILE_LADDER;
    open[DIR_DOWN] = tileAt(column, below) == TILE_LADDER;
    open[DIR_RIGHT] = sideOpen(column, below, 1);
    open[DIR_LEFT] = sideOpen(column, below, -1);

    int32_t openCount = 0;
    for (int32_t d = 0; d < DIRECTION_COUNT; ++d) openCount += open[d];

    int32_t current = swan.direction;
    int32_t back = current ^ REVERSE;
    int32_t chosen = current;  // nothing open: the swan walks on
    switch (openCount) {
    case 1:
        // Turn round, even when the one open way is straight ahead.
        chosen = back;
        break;
    case 2:
        if (!open[current]) {
            open[back] = 0;
            chosen = pickOpen(open, 1);
        }
        break;
    case 3:
        open[back] = 0;
        chosen = pickOpen(open, std::rand() % 2);
        break;
    case 4:
        // Never back: one chance in three for each of the other three ways.
        open[back] = 0;
        if (std::rand() % 3 == 0) {
            chosen = pickOpen(open, 0);
        } else if (std::rand() % 2 == 0) {
            chosen = middleOpen(open);
        } else {
            chosen = pickOpen(open, 1);
        }
        break;
    default:
        break;
    }
    swan.direction = chosen;

    // Grain only in the cell beside the swan, in its own row, the way it now faces.
    if ((chosen == DIR_RIGHT && tileAt(column + 1, row) == TILE_GRAIN) ||
        (chosen == DIR_LEFT && tileAt(column - 1, row) == TILE_GRAIN)) {
        swan.eatCounter = 1;
    }
}

// One swan step: a meal goes on, or at a cell the swan chooses its way; then it moves unless
// it is eating.
static void stepSwan(Swan& swan) {
    // The cell before the move: the grain eaten lies beside it.
    int32_t column = swan.x / CELL_SIZE;
    int32_t row = swan.y / CELL_SIZE;

    if (swan.eatCounter > 0) {
        swan.eatCounter = swan.eatCounter == SWAN_EAT_STEPS ? 0 : swan.eatCounter + 1;
        if (swan.eatCounter == EAT_CLEAR_STEP) {
            // Grain the runner took meanwhile is already gone; the write changes nothing.
            int32_t grainColumn = swan.direction == DIR_RIGHT ? column + 1 : column - 1;
            setTile(grainColumn, row, TILE_EMPTY);
        }
    } else if (swan.x % CELL_SIZE == 0 && swan.y % CELL_SIZE == 0) {
        chooseSwanDirection(swan);
    }

    // The last step of a meal moves at once; the step that starts one does not.
    if (swan.eatCounter == 0) {
        switch (swan.direction) {
        case DIR_UP: swan.y -= SWAN_STEP_UNITS; break;
        case DIR_RIGHT: swan.x += SWAN_STEP_UNITS; break;
        case DIR_DOWN: swan.y += SWAN_STEP_UNITS; break;
        case DIR_LEFT: swan.x -= SWAN_STEP_UNITS; break;
        default: break;
        }
    }

    swan.animFrame = swan.animFrame ? 0 : 1;
}

void updateSwans() {
    int32_t frame = swanFrameCounter;
    swanFrameCounter = frame + 1;
    if (frame % SWAN_STEP_FRAMES != 0) return;

    // Slot order fixes the order in which the swans draw random numbers.
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        if (swans[slot].x == NO_SWAN) continue;
        stepSwan(swans[slot]);
    }
}

void startSwan(int32_t slot, int32_t x, int32_t y, int32_t direction) {
    Swan& swan = swans[slot];
    swan.x = x;
    swan.y = y;
    swan.direction = direction;
    swan.eatCounter = 0;
}

int32_t swanTouchesRunner(const Swan& swan, const Runner& r) {
    return swan.x != NO_SWAN && swan.x >= r.x - SWAN_TOUCH_LEFT && swan.x <= r.x + SWAN_TOUCH_RIGHT &&
           swan.y >= r.y - SWAN_TOUCH_ABOVE && swan.y <= r.y + SWAN_TOUCH_BELOW;
}

void checkSwanContact() {
    // The last egg was taken earlier in this frame: the level is won.
    if (gameState == STATE_LEVEL_DONE) return;
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        if (swanTouchesRunner(swans[slot], runner)) gameState = STATE_LIFE_LOST;
    }
}

void drawSwans() {
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        const Swan& swan = swans[slot];
        if (swan.x == NO_SWAN) continue;
        int32_t sourceY = SWAN_SOURCE_Y[swan.direction][swan.eatCounter][swan.animFrame];
        int32_t drawnX = swan.x + SWAN_DRAW_SHIFT[swan.direction][swan.animFrame];
        drawSprite(assets.swansSheet, assets.screen, 0, sourceY, drawnX, swan.y + SWAN_DRAW_DROP,
                   SWAN_PICTURE_WIDTH, SWAN_PICTURE_HEIGHT);
    }
}
