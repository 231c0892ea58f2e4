// A pad's directions as the handheld's stick buttons.
#include "drive/pad.h"

#include "shell/controls.h"

// The handheld's stick buttons by direction: [down + 1][across + 1].
static const int32_t STICK_BUTTONS[3][3] = {
    {BUTTON_UP_LEFT, BUTTON_UP, BUTTON_UP_RIGHT},
    {BUTTON_LEFT, NO_STICK_BUTTON, BUTTON_RIGHT},
    {BUTTON_DOWN_LEFT, BUTTON_DOWN, BUTTON_DOWN_RIGHT},
};

// A value exactly at the dead zone counts as the middle: with deadZone 8000, 8000 gives 0 and 8001
// gives 1.
int32_t stickAxisDirection(int32_t value, int32_t deadZone) {
    if (value < -deadZone) return -1;
    if (value > deadZone) return 1;
    return 0;
}

// Across and down must each be -1, 0 or 1; they shift to rows and columns 0 to 2, so across 1,
// down -1 picks BUTTON_UP_RIGHT.
int32_t stickButton(int32_t across, int32_t down) { return STICK_BUTTONS[down + 1][across + 1]; }

int32_t moveStickButton(int32_t& held, int32_t across, int32_t down, SDL_Event events[2]) {
    int32_t button = stickButton(across, down);
    // An unchanged direction writes nothing and leaves held as it is.
    if (button == held) return 0;
    int32_t count = 0;
    // From up to up-right this writes a release and a press; from left to the middle, only the
    // release.
    if (held != NO_STICK_BUTTON) events[count++] = buttonEvent(SDL_JOYBUTTONUP, held);
    if (button != NO_STICK_BUTTON) events[count++] = buttonEvent(SDL_JOYBUTTONDOWN, button);
    held = button;
    return count;
}
