// The runner the player steers: walking, jumping, climbing, falling and landing on the grid,
// its walking and climbing pictures, and the two ways its position costs a life.
#include "actors/runner.h"

#include "actors/lift.h"
#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "world/playfield.h"

Runner runner;
// Values that live for one frame of updateRunner; animateRunner reads startX and startY.
struct RunnerFrame {
    int32_t supported;
    int32_t startX;
    int32_t startY;
    int32_t walked;
    int32_t climbed;
};
static RunnerFrame runnerFrame;

const NamedField<Runner> RUNNER_FIELDS[RUNNER_FIELD_COUNT] = {
    {"x", &Runner::x},
    {"y", &Runner::y},
    {"vx", &Runner::vx},
    {"arcCounter", &Runner::arcCounter},
    {"facing", &Runner::facing},
    {"animFrame", &Runner::animFrame},
    {"onLadder", &Runner::onLadder},
    {"airborne", &Runner::airborne},
    {"shortHop", &Runner::shortHop},
    {"onLift", &Runner::onLift},
    {"nudge", &Runner::nudge},
    {"ladderJump", &Runner::ladderJump},
    {"bounceTimer", &Runner::bounceTimer},
};
// Every field of Runner has a name: a field left out makes this array's size -1 and stops the build.
typedef char everyRunnerFieldNamed[sizeof(Runner) == sizeof(int32_t) * RUNNER_FIELD_COUNT ? 1 : -1];

// The arc, as bands of counters: from firstCounter on (until the next band) each arc step
// moves the runner by step, or by hopStep during a hop onto a one-cell step.
struct ArcBand {
    int32_t firstCounter;
    int32_t step;
    int32_t hopStep;
};

static const ArcBand ARC_TABLE[] = {
    {-10, -2, -2},  // take-off
    {-7, -2, -1},   // a hop rises one unit less here, 8 units in all
    {-6, -1, -1},
    {-2, 0, 0},     // the hang at the top
    {2, 1, 1},      // a fall starts at 8
    {6, 2, 2},
    {10, 3, 3},
    {14, 4, 4},
    {18, 5, 5},     // the fastest fall, for ever after
};
static const int32_t ARC_BANDS = sizeof ARC_TABLE / sizeof ARC_TABLE[0];

// A hop ends once its fifth arc step is taken, the one at counter -6.
static const int32_t HOP_END_COUNTER = -5;
// Walls turn the runner back once the arc stops rising; from the fall speed on, the cells
// just above and below the body row count as well.
static const int32_t WALL_TEST_FROM = -1;
static const int32_t WALL_TEST_WIDE_FROM = 8;
// The offsets within a column at which a foot stands over the next column (above 3) and over
// its own column (up to 4): at 4 the feet reach both.
static const int32_t FOOT_OVER_NEXT_ABOVE = 3;
static const int32_t FOOT_OVER_OWN_UP_TO = 4;
// A climb step, in units.
static const int32_t CLIMB_STEP = 2;

// Where the runner's pictures lie in its sheet, one source y per animation frame.
struct RunnerPicture {
    int32_t sourceY[4];
    int32_t width;
    int32_t height;
    int32_t yOffset;  // logical y = runner y + yOffset
};

static const RunnerPicture WALK_LEFT_PICTURE = {{48, 64, 48, 80}, 16, 16, 23};
static const RunnerPicture WALK_RIGHT_PICTURE = {{0, 16, 0, 32}, 16, 16, 23};
static const RunnerPicture CLIMB_PICTURE = {{96, 114, 96, 132}, 16, 18, 24};

int32_t jumpStep(int32_t counter) {
    const ArcBand* band = &ARC_TABLE[0];
    for (int32_t i = 1; i < ARC_BANDS && counter >= ARC_TABLE[i].firstCounter; ++i) {
        band = &ARC_TABLE[i];
    }
    return runner.shortHop == 1 ? band->hopStep : band->step;
}

static int32_t isFloor(int32_t column, int32_t row) { return tileAt(column, row) == TILE_FLOOR; }

// Nothing to stand on: a ladder top holds the runner up, eggs and grain do not.
static int32_t isFallThrough(int32_t column, int32_t row) {
    int32_t code = tileAt(column, row);
    return code == TILE_EMPTY || code == TILE_EGG || code == TILE_GRAIN;
}

// The cell whose floor stops a walking step: the one holding the body's leading edge unit in
// the lower body row (x + 6 going right, x + 1 going left). For x of 0 and 1 the right probe
// is column 1, as the division truncates toward zero.
static int32_t rightWallColumn(int32_t x) { return (x - 2) / CELL_SIZE + 1; }
static int32_t leftWallColumn(int32_t x) { return (x + 1) / CELL_SIZE; }

static int32_t sidewaysHeld() { return controls.left == 1 || controls.right == 1; }

// Facing and arc direction of a jump to the side; left wins when both keys are held.
static void aimSideways() {
    runner.facing = controls.left == 1 ? RUNNER_FACING_LEFT : RUNNER_FACING_RIGHT;
    runner.vx = controls.left == 1 ? -1 : 1;
}

static void restartJumpCue() {
    haltCue(CUE_JUMP);
    playCue(CUE_JUMP);
}

static void playWalkCue() {
    if (!isCuePlaying(CUE_WALK) && controls.jump == 0) playCue(CUE_WALK);
}

// May the runner walk and jump this frame: standing on a cell top, riding a platform, or on a
// ladder at a rung level with floor beside it at foot level.
static int32_t isSupported() {
    if (runner.airborne == 1) return 0;
    int32_t x = runner.x;
    int32_t y = runner.y;
    if (runner.onLadder == 0 && y % CELL_SIZE == 0) return 1;
    if (runner.onLift == 1) return 1;
    if (runner.onLadder == 1 && y % CELL_SIZE == 0) {
        int32_t column = x / CELL_SIZE;
        int32_t feetRow = y / CELL_SIZE + 1;
        return isFloor(column + 1, feetRow) || isFloor(column - 1, feetRow);
    }
    return 0;
}

static void walkRight() {
    runner.x += 1;
    runner.onLadder = 0;
    runner.ladderJump = 0;
    runner.facing = RUNNER_FACING_RIGHT;
    playWalkCue();
    // Pressing against the right edge still counts as no step, so the walking sound stops.
    if (runner.x > RUNNER_MAX_X) {
        runner.x = RUNNER_MAX_X;
    } else {
        runnerFrame.walked = 1;
    }
}

static void walkLeft() {
    runner.x -= 1;
    runner.facing = RUNNER_FACING_LEFT;
    runner.onLadder = 0;
    runner.ladderJump = 0;
    playWalkCue();
    if (runner.x < 0) {
        runner.x = 0;
    } else {
        runnerFrame.walked = 1;
    }
}

// A jump to the side, from the ground or off a ladder. A floor cell right in front of the
// lower body makes it a hop onto that step; a low wall a little further away sets the bounce
// timer that later turns the arc back.
static void startSidewaysJump() {
    int32_t x = runner.x;
    int32_t row = runner.y / CELL_SIZE;
    restartJumpCue();
    runner.arcCounter = ARC_JUMP_START;
    aimSideways();
    runner.airborne = 1;
    runner.ladderJump = 0;
    runner.nudge = 0;

    int32_t stepColumn = controls.left == 1 ? leftWallColumn(x) : rightWallColumn(x);
    if (isFloor(stepColumn, row)) runner.shortHop = 1;

    // The two sides test different cells; both run when both keys are held.
    if (controls.left == 1) {
        int32_t column = x / CELL_SIZE;
        if (isStandable(column - 2, row) && runner.onLadder == 0 &&
            !isStandable(column - 1, row)) {
            runner.bounceTimer = BOUNCE_FRAMES_LEFT;
        }
    }
    if (controls.right == 1) {
        int32_t column = (x - 2) / CELL_SIZE;
        if (isFloor(column + 3, row) && !isFloor(column + 2, row) && isFloor(column, row + 1)) {
            runner.bounceTimer = BOUNCE_FRAMES_RIGHT;
        }
    }
    runner.onLadder = 0;
}

// A jump with no side key: off a ladder, or up from where the runner stands. The sound
// starts again even when no jump can start.
static void startUpwardJump() {
    if (runner.airborne == 0) restartJumpCue();
    if (runner.onLadder == 1) {
        runner.arcCounter = ARC_JUMP_START;
        runner.vx = 0;
        runner.airborne = 1;
        runner.ladderJump = 1;
        runner.onLadder = 0;
        runner.nudge = 0;
    } else if (runnerFrame.supported == 1) {
        runner.nudge = 0;
        runner.vx = 0;
        runner.arcCounter = ARC_JUMP_START;
        runner.airborne = 1;
        if (isFloor(runner.x / CELL_SIZE, runner.y / CELL_SIZE)) runner.shortHop = 1;
    }
}

// One rung up (direction -1) or down (+1). A runner that grabs the ladder out of the arc may
// be on an odd y; it goes one unit further up, or one unit less down, so that it always ends
// on an even y.
static void climbStep(int32_t direction) {
    int32_t wasAirborne = runner.airborne;
    int32_t oldY = runner.y;
    runner.y = oldY + direction * CLIMB_STEP;
    // The remainder keeps the sign of y: above the playfield an odd y gives -1 and stays odd.
    if (wasAirborne == 1 && runner.y % 2 == 1) runner.y = oldY + direction * CLIMB_STEP - 1;
    runner.animFrame = (runner.animFrame + 1) % RUNNER_ANIM_FRAMES;
    runner.onLadder = 1;
    runner.airborne = 0;
    runner.ladderJump = 0;
    if (!isCuePlaying(CUE_CLIMB)) playCue(CUE_CLIMB);
    runnerFrame.climbed = 1;
}

static void climbUpOrRelaunch() {
    int32_t column = runner.x / CELL_SIZE;
    int32_t row = runner.y / CELL_SIZE;
    // The cell just over the head.
    int32_t above =
        runner.y % CELL_SIZE != 0 ? isLadder(column, row - 1) : isLadder(column, row - 2);
    if (runner.airborne == 0) {
        if (above) climbStep(-1);
        return;
    }
    if (!above && !isLadder(column, row - 1) && !isLadder(column, row)) return;
    // Passing a ladder in the air: grab it, unless jump and a side key start a new arc here.
    if (controls.jump == 1 && sidewaysHeld()) {
        restartJumpCue();
        aimSideways();
        runner.arcCounter = ARC_JUMP_START;
        runner.ladderJump = 0;
    } else {
        climbStep(-1);
    }
}

static void climbDownOrRelaunch() {
    if (!isLadder(runner.x / CELL_SIZE, runner.y / CELL_SIZE + 1)) return;
    if (runner.airborne == 1 && controls.up == 1 && controls.jump == 1 && sidewaysHeld()) {
        // The relaunch on the way down is silent and leaves ladderJump alone.
        runner.arcCounter = ARC_JUMP_START;
        aimSideways();
    } else {
        climbStep(1);
    }
}

static void climb() {
    runnerFrame.climbed = 0;
    if (runner.x % CELL_SIZE != 0) return;
    // The down part sees what the up part did.
    if (controls.up == 1) climbUpOrRelaunch();
    if (controls.down == 1) climbDownOrRelaunch();
}

// Whether the cells under the feet hold a grounded runner up, so that the fall test leaves it.
static int32_t feetHeld() {
    int32_t rx = runner.x % CELL_SIZE;
    int32_t column = runner.x / CELL_SIZE;
    int32_t feetRow = runner.y / CELL_SIZE + 1;
    if (rx > FOOT_OVER_NEXT_ABOVE && isFallThrough(column + 1, feetRow)) return 0;
    return !(rx <= FOOT_OVER_OWN_UP_TO && isFallThrough(column, feetRow));
}

// One step along the arc, then the screen edges, the end of a hop and the fall nudge.
static void stepArc() {
    int32_t d = jumpStep(runner.arcCounter);
    runner.x += runner.vx;
    runner.y += d;
    runner.arcCounter += 1;
    if (runner.x < 0) {
        runner.x = 1;
        runner.vx = 1;
    } else if (runner.x > RUNNER_MAX_X) {
        runner.x = RUNNER_MAX_X - 1;
        runner.vx = -1;
    }
    int32_t hopEnded = 0;
    if (runner.shortHop == 1 && runner.arcCounter == HOP_END_COUNTER) {
        runner.shortHop = 0;
        runner.airborne = 0;
        hopEnded = 1;
    }
    // After the edge test: a fall from the edge pokes one unit past it for a frame.
    if (runner.nudge > 0) {
        runner.x += 1;
        runner.nudge -= 1;
    }
    if (runner.nudge < 0) {
        runner.x -= 1;
        runner.nudge += 1;
    }
    // A hop begun between rows (off a ladder, or with a hop cut short behind it) ends with the
    // feet sunk into the cell they reach. Where that cell holds the runner up, it settles onto
    // the cell's top, as it would stand there; over nothing it stays and falls from there.
    if (hopEnded == 1 && runner.y % CELL_SIZE != 0 && feetHeld()) {
        runner.y = CELL_SIZE * (runner.y / CELL_SIZE);
    }
}

// A wall in this column at the body row, or from the fall speed on also just above or below it.
static int32_t wallAt(int32_t column, int32_t row, int32_t counter) {
    if (isFloor(column, row)) return 1;
    return counter >= WALL_TEST_WIDE_FROM && (isFloor(column, row + 1) || isFloor(column, row - 1));
}

// Turns the arc back where the body's edge has just entered a wall column.
static void reverseAtWalls() {
    int32_t row = runner.y / CELL_SIZE;
    int32_t counter = runner.arcCounter;
    // The remainders keep the sign of x: at x = -1 the offset is -1, never 7.
    if (runner.vx == 1 && runner.x % CELL_SIZE == 1 && counter >= WALL_TEST_FROM) {
        if (wallAt(runner.x / CELL_SIZE + 1, row, counter)) runner.vx = -1;
    }
    if (runner.vx == -1 && runner.x % CELL_SIZE == CELL_SIZE - 1 && counter >= WALL_TEST_FROM) {
        if (wallAt(runner.x / CELL_SIZE, row, counter)) runner.vx = 1;
    }
}

static void runBounceTimer() {
    if (runner.bounceTimer > 0) {
        runner.bounceTimer -= 1;
        if (runner.bounceTimer == 0) runner.vx = -runner.vx;
    }
}

static void startFall() {
    runner.nudge = runner.facing == RUNNER_FACING_RIGHT ? FALL_NUDGE : -FALL_NUDGE;
    runner.arcCounter = ARC_FALL_START;
    runner.airborne = 1;
    runner.vx = 0;
    playCue(CUE_FALL);
}

static void landRunner() {
    runner.arcCounter = 0;
    runner.airborne = 0;
    // Down to the next multiple of 8, by the truncating division.
    if (runner.y % CELL_SIZE != 0) runner.y = CELL_SIZE * (runner.y / CELL_SIZE) + CELL_SIZE;
    if (controls.right == 1) runner.x += 1;
    if (controls.left == 1) runner.x -= 1;
}

// A grounded runner with nothing under its feet starts to fall; the fall sound starts again
// when both feet find nothing.
static void testFall() {
    if (runner.onLadder != 0 || runner.airborne != 0 || controls.jump != 0 || runner.onLift != 0) {
        return;
    }
    int32_t rx = runner.x % CELL_SIZE;
    int32_t column = runner.x / CELL_SIZE;
    int32_t feetRow = runner.y / CELL_SIZE + 1;
    if (rx > FOOT_OVER_NEXT_ABOVE && isFallThrough(column + 1, feetRow)) startFall();
    if (rx <= FOOT_OVER_OWN_UP_TO && isFallThrough(column, feetRow)) startFall();
}

// Looks one arc step and one unit ahead: the row under the feet after the next step. The
// column and the row are fixed before the first landing, which may move x.
static void testLanding() {
    if (runner.airborne != 1 || runner.arcCounter < 0) return;
    int32_t column = runner.x / CELL_SIZE;
    int32_t row = (runner.y + jumpStep(runner.arcCounter) + 1) / CELL_SIZE + 1;
    if (runner.x % CELL_SIZE > FOOT_OVER_NEXT_ABOVE && isStandable(column + 1, row)) landRunner();
    if (runner.x % CELL_SIZE <= FOOT_OVER_OWN_UP_TO && isStandable(column, row)) landRunner();
}

Runner runnerAtStart(int32_t x, int32_t y, int32_t facing) {
    Runner start = Runner();
    start.x = x;
    start.y = y;
    start.facing = facing;
    return start;
}

void startRunner(int32_t x, int32_t y, int32_t facing) { runner = runnerAtStart(x, y, facing); }

void updateRunner() {
    runnerFrame.startX = runner.x;
    runnerFrame.startY = runner.y;
    runnerFrame.supported = isSupported();
    runnerFrame.walked = 0;

    if (controls.right == 1 && runnerFrame.supported == 1 &&
        !isFloor(rightWallColumn(runner.x), runner.y / CELL_SIZE)) {
        walkRight();
    }
    if (controls.left == 1 && runnerFrame.supported == 1 &&
        !isFloor(leftWallColumn(runner.x), runner.y / CELL_SIZE)) {
        walkLeft();
    }
    if (runnerFrame.walked == 0) haltCue(CUE_WALK);
    if (runnerFrame.supported == 1) haltCue(CUE_FALL);

    if (controls.jump == 1) {
        if (sidewaysHeld()) {
            if (runnerFrame.supported == 1 || runner.onLadder == 1) startSidewaysJump();
        } else {
            startUpwardJump();
        }
    }

    climb();
    if (runnerFrame.climbed == 1) {
        haltCue(CUE_JUMP);
    } else {
        haltCue(CUE_CLIMB);
    }
    if (runner.ladderJump == 1) runner.animFrame = 0;

    if (runner.airborne == 1) {
        stepArc();
        if (runner.airborne == 1) reverseAtWalls();
    }
    runBounceTimer();

    testFall();
    testLanding();

    rideLift();
    if (runner.airborne == 0) {
        haltCue(CUE_JUMP);
        haltCue(CUE_FALL);
    }
}

void animateRunner() {
    if (runner.onLadder == 1) {
        // A climbing step already advanced the picture.
        if (runner.y == runnerFrame.startY) runner.animFrame = 0;
    } else if (runner.x != runnerFrame.startX) {
        runner.animFrame = (runner.animFrame + 1) % RUNNER_ANIM_FRAMES;
    } else {
        runner.animFrame = 0;
    }
}

void checkRunnerDeath() {
    if (gameState == STATE_LEVEL_DONE) return;
    if (runner.y > FALL_OUT_Y) {
        gameState = STATE_LIFE_LOST;
    } else if (runner.y <= LIFT_TOP_Y && runner.onLift == 1 && controls.jump == 0) {
        gameState = STATE_LIFE_LOST;
    }
}

void drawRunner() {
    const RunnerPicture* picture = &CLIMB_PICTURE;
    if (runner.onLadder == 0) {
        picture = runner.facing == RUNNER_FACING_RIGHT ? &WALK_RIGHT_PICTURE : &WALK_LEFT_PICTURE;
    }
    drawSprite(assets.runnerSheet, assets.screen, 0, picture->sourceY[runner.animFrame], runner.x,
               runner.y + picture->yOffset, picture->width, picture->height);
}
