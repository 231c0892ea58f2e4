// The lift: two platforms rising up an open shaft, carrying the runner, drawn from the
// numbers sheet.
#include "actors/lift.h"

#include "actors/runner.h"
#include "draw/sprite.h"
#include "shell/assets.h"
#include "world/playfield.h"

Lift lift;

const NamedField<Lift> LIFT_FIELDS[LIFT_FIELD_COUNT] = {
    {"column", &Lift::column},
    {"y", &Lift::y},
    {"y2", &Lift::y2},
};
// Every field of Lift has a name: a field left out makes this array's size -1 and stops the build.
typedef char everyLiftFieldNamed[sizeof(Lift) == sizeof(int32_t) * LIFT_FIELD_COUNT ? 1 : -1];

// A rider stands this far above its platform.
static const int32_t RIDER_HEIGHT = 16;
// The catch window reaches at least this far below the riding height.
static const int32_t LIFT_MIN_TOLERANCE = 4;
// The platform picture, centred on the line between the two shaft columns.
static const int32_t PLATFORM_SOURCE_X = 56;
static const int32_t PLATFORM_SOURCE_Y = 18;
static const int32_t PLATFORM_WIDTH = 20;  // sheet pixels, 10 logical units
static const int32_t PLATFORM_HEIGHT = 4;
static const int32_t PLATFORM_HALF_WIDTH = 5;
static const int32_t PLATFORM_DRAW_OFFSET = 26;

// Sets the runner on a platform whose riding height lies at or up to tolerance above it.
static void catchOn(int32_t platformY, int32_t tolerance) {
    int32_t ridingY = platformY - RIDER_HEIGHT;
    if (runner.y >= ridingY && runner.y <= ridingY + tolerance) {
        runner.y = ridingY;
        runner.airborne = 0;
        runner.onLift = 1;
    }
}

void startLift(int32_t column) {
    lift.column = column;
    lift.y = LIFT_START_Y;
}

void rideLift() {
    runner.onLift = 0;
    if (lift.column == 0) return;
    lift.y2 = lift.y - LIFT_SPACING;
    if (lift.y2 < 0) lift.y2 = lift.y + LIFT_WRAP;

    // Strictly between the two edges: x = 8 * column - 8 and x = 8 * column are off it.
    int32_t shaftRight = CELL_SIZE * lift.column;
    if (runner.x <= shaftRight - CELL_SIZE || runner.x >= shaftRight) return;

    // As deep as the runner's next arc step, so that no fall passes through a platform.
    int32_t tolerance = jumpStep(runner.arcCounter);
    if (tolerance <= LIFT_MIN_TOLERANCE) tolerance = LIFT_MIN_TOLERANCE;
    catchOn(lift.y, tolerance);
    catchOn(lift.y2, tolerance);
}

void moveLift() {
    lift.y -= 1;
    if (lift.y < 0) lift.y = LIFT_START_Y;
}

// y2 is still the value this frame's lift check derived, while y has already moved, so on
// the screen the second platform shows 79 units above the first.
void drawLift() {
    if (lift.column == 0) return;
    int32_t x = CELL_SIZE * lift.column - PLATFORM_HALF_WIDTH;
    drawSprite(assets.numbersSheet, assets.screen, PLATFORM_SOURCE_X, PLATFORM_SOURCE_Y, x,
               lift.y + PLATFORM_DRAW_OFFSET, PLATFORM_WIDTH, PLATFORM_HEIGHT);
    drawSprite(assets.numbersSheet, assets.screen, PLATFORM_SOURCE_X, PLATFORM_SOURCE_Y, x,
               lift.y2 + PLATFORM_DRAW_OFFSET, PLATFORM_WIDTH, PLATFORM_HEIGHT);
}
