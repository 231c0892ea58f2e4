// The handheld's buttons: /dev/GPIO read as the game asks for events, each change of a button
// a joystick-button event with the button's number (0-7 the stick's directions anticlockwise
// from up, 8 START, 9 SELECT, 10 L, 11 R, 12 A, 13 B, 14 X, 15 Y, 16 volume up, 17 volume
// down, 18 the stick pressed).
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "gp2x/layer/layer.h"

// One read gives one 32-bit word, bit n set while button n is held.
static const int BUTTON_COUNT = 19;
// Events waiting to be taken: more than every button changing at once.
static const int QUEUE_SIZE = 64;

static int buttonsDevice = -1;
static uint32_t heldButtons = 0;
static SDL_Event waiting[QUEUE_SIZE];
static int waitingFirst = 0;
static int waitingCount = 0;
// Any non-null handle: the game never looks inside it.
static int joystickHandle = 0;

// Opens the buttons: joystick 0 is the only one the handheld has.
SDL_Joystick* SDL_JoystickOpen(int index) {
    if (index != 0) {
        SDL_SetError("the handheld has one joystick, 0, not %d", index);
        return NULL;
    }
    if (buttonsDevice < 0) buttonsDevice = open(BUTTONS_DEVICE, O_RDONLY);
    if (buttonsDevice < 0) {
        SDL_SetError("cannot open %s", BUTTONS_DEVICE);
        return NULL;
    }
    heldButtons = 0;
    return reinterpret_cast<SDL_Joystick*>(&joystickHandle);
}

void closeButtons() {
    if (buttonsDevice >= 0) close(buttonsDevice);
    buttonsDevice = -1;
    waitingCount = 0;
}

// A button's change as SDL's joystick-button event, queued; dropped when the queue is full.
static void queueButton(int button, int down) {
    if (waitingCount == QUEUE_SIZE) return;
    SDL_Event& event = waiting[(waitingFirst + waitingCount) % QUEUE_SIZE];
    memset(&event, 0, sizeof event);
    event.type = static_cast<Uint8>(down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP);
    event.jbutton.type = event.type;
    event.jbutton.which = 0;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = static_cast<Uint8>(down ? SDL_PRESSED : SDL_RELEASED);
    ++waitingCount;
}

// Reads the buttons once and queues a change of each, lowest number first. The device gives
// the buttons as they are at every read; a file standing in for it gives the next word at
// each read and, at its end, leaves the buttons as they were.
static void readButtons() {
    uint32_t now = 0;
    if (read(buttonsDevice, &now, sizeof now) != static_cast<ssize_t>(sizeof now)) return;
    uint32_t changed = now ^ heldButtons;
    for (int button = 0; button < BUTTON_COUNT; ++button) {
        uint32_t bit = 1u << button;
        if (changed & bit) queueButton(button, (now & bit) != 0);
    }
    heldButtons = now & ((1u << BUTTON_COUNT) - 1);
}

// The buttons are read only when no event is waiting, so that each read's changes are all
// taken, one a call, before the next read.
int SDL_PollEvent(SDL_Event* event) {
    if (waitingCount == 0 && buttonsDevice >= 0) readButtons();
    if (waitingCount == 0) return 0;
    // A null record only asks whether an event waits.
    if (event == NULL) return 1;
    *event = waiting[waitingFirst];
    waitingFirst = (waitingFirst + 1) % QUEUE_SIZE;
    --waitingCount;
    return 1;
}
