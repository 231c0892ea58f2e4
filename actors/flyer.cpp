// The flyer: flaps in its cage for the first eight levels, afterwards homes in on the runner
// with inertia, flies through the level and bounces off the edges of its area.
#include "actors/flyer.h"

#include "actors/runner.h"
#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/game.h"

Flyer flyer;
int32_t flyerFrameCounter = 0;

const NamedField<Flyer> FLYER_FIELDS[FLYER_FIELD_COUNT] = {
    {"caged", &Flyer::caged},
    {"facing", &Flyer::facing},
    {"x", &Flyer::x},
    {"y", &Flyer::y},
    {"animCounter", &Flyer::animCounter},
    {"vx", &Flyer::vx},
    {"vy", &Flyer::vy},
};
// Every field of Flyer has a name: a field left out makes this array's size -1 and stops the build.
typedef char everyFlyerFieldNamed[sizeof(Flyer) == sizeof(int32_t) * FLYER_FIELD_COUNT ? 1 : -1];

// The pull compares the middle of the runner with the middle of the flyer.
static const int32_t RUNNER_MIDDLE_X = 4;
static const int32_t RUNNER_MIDDLE_Y = 8;
static const int32_t FLYER_MIDDLE_X = 8;
static const int32_t FLYER_MIDDLE_Y = 12;

static const int32_t TOUCH_WIDTH = 14;
static const int32_t TOUCH_REACH_X = 3;
static const int32_t TOUCH_HEIGHT = 21;
static const int32_t TOUCH_REACH_Y = 9;

static const int32_t WINGS_DOWN_FRAMES = 5;      // animCounter 0 to 4 shows the wings down
static const int32_t FLYER_PICTURE_WIDTH = 32;   // sheet pixels
static const int32_t FLYER_PICTURE_HEIGHT = 24;
static const int32_t FLYER_FACING_ROWS = 48;     // the left-facing pair lies below the right one
static const int32_t FLYER_DRAW_DROP = 23;       // logical units from y down to the picture top

static int32_t clampSpeed(int32_t speed) {
    if (speed > FLYER_MAX_SPEED) return FLYER_MAX_SPEED;
    if (speed < -FLYER_MAX_SPEED) return -FLYER_MAX_SPEED;
    return speed;
}

// Moves one axis; past an edge the velocity turns round and the flyer ends at its old
// position less its old velocity. The edges themselves are inside the area.
static void flyAxis(int32_t& position, int32_t& velocity, int32_t limit) {
    int32_t moved = position + velocity;
    if (moved < 0 || moved > limit) {
        velocity = -velocity;
        position = moved + 2 * velocity;
    } else {
        position = moved;
    }
}

void updateFlyer() {
    if (flyer.caged) return;
    int32_t frame = flyerFrameCounter;
    flyerFrameCounter = frame + 1;
    if (frame % FLYER_STEER_FRAMES != 0) return;

    // One unit towards the runner on each axis; a tie pulls left and up.
    if (runner.x + RUNNER_MIDDLE_X > flyer.x + FLYER_MIDDLE_X) {
        flyer.facing = FLYER_FACING_RIGHT;
        ++flyer.vx;
    } else {
        flyer.facing = FLYER_FACING_LEFT;
        --flyer.vx;
    }
    if (runner.y + RUNNER_MIDDLE_Y > flyer.y + FLYER_MIDDLE_Y) {
        ++flyer.vy;
    } else {
        --flyer.vy;
    }
    flyer.vx = clampSpeed(flyer.vx);
    flyer.vy = clampSpeed(flyer.vy);

    flyAxis(flyer.x, flyer.vx, FLYER_MAX_X);
    flyAxis(flyer.y, flyer.vy, FLYER_MAX_Y);
}

void startFlyer(int32_t caged, int32_t facing) {
    flyer.caged = caged;
    flyer.x = FLYER_HOME_X;
    flyer.y = FLYER_HOME_Y;
    flyer.facing = facing;
}

int32_t flyerTouchesRunner(const Flyer& f, const Runner& r) {
    // A caged flyer harms nobody.
    return f.caged == 0 && f.x + TOUCH_WIDTH > r.x && f.x < r.x + TOUCH_REACH_X && f.y + TOUCH_HEIGHT > r.y &&
           f.y < r.y + TOUCH_REACH_Y;
}

void checkFlyerContact() {
    // After the last egg of the frame the level is won.
    if (gameState == STATE_LEVEL_DONE) return;
    if (flyerTouchesRunner(flyer, runner)) gameState = STATE_LIFE_LOST;
}

void advanceFlyerAnimation() { flyer.animCounter = (flyer.animCounter + 1) % FLYER_ANIM_FRAMES; }

void drawFlyer() {
    // Of every eight frames, five show the wings down and three the wings up.
    int32_t wingRow = flyer.animCounter < WINGS_DOWN_FRAMES ? FLYER_PICTURE_HEIGHT : 0;
    int32_t sourceY = FLYER_FACING_ROWS * flyer.facing + wingRow;
    drawSprite(assets.quilloSheet, assets.screen, 0, sourceY, flyer.x, flyer.y + FLYER_DRAW_DROP,
               FLYER_PICTURE_WIDTH, FLYER_PICTURE_HEIGHT);
}
