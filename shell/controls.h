// Keys and handheld buttons turned into held control flags, and the master volume.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include "shell/fields.h"

// What the keys and buttons hold down; written only by handleEvent.
struct HeldInputs {
    int32_t up, down, left, right;
    int32_t upLeft, upRight, downLeft, downRight;
    int32_t start;
    int32_t quit;
};

// The flags the game reads for the rest of the pass.
struct Controls {
    int32_t left, right, up, down;  // deriveControls, every pass
    int32_t jump;                   // handleEvent directly
    int32_t start;                  // deriveControls
    int32_t quit;                   // handleEvent, after every record
    int32_t previousQuit;           // the frame loop, at the end of every pass
};

extern HeldInputs heldInputs;
extern Controls controls;
// Volume of all eight mixing channels, 0 to 128; stepped by changeVolume, and put back when the
// whole game is reset or restored.
extern int32_t masterVolume;

// The held inputs by name, in record order.
static const int32_t HELD_FIELD_COUNT = 10;
extern const NamedField<HeldInputs> HELD_FIELDS[HELD_FIELD_COUNT];

// The control flags by name, in record order.
static const int32_t CONTROLS_FIELD_COUNT = 8;
extern const NamedField<Controls> CONTROLS_FIELDS[CONTROLS_FIELD_COUNT];

static const int32_t MAX_VOLUME = 128;
// What one press of a volume button adds or takes away.
static const int32_t VOLUME_STEP = 1;

// Handheld joystick buttons as SDL numbers them.
enum HandheldButton {
    BUTTON_UP = 0, BUTTON_UP_LEFT, BUTTON_LEFT, BUTTON_DOWN_LEFT, BUTTON_DOWN,
    BUTTON_DOWN_RIGHT, BUTTON_RIGHT, BUTTON_UP_RIGHT, BUTTON_START, BUTTON_SELECT,
    BUTTON_L, BUTTON_R, BUTTON_A, BUTTON_B, BUTTON_X, BUTTON_Y,
    BUTTON_VOLUME_UP, BUTTON_VOLUME_DOWN, BUTTON_CLICK,
    BUTTON_COUNT
};

// The keys the game reads, by index from 0 to GAME_KEY_COUNT - 1.
static const int32_t GAME_KEY_COUNT = 7;
SDLKey gameKey(int32_t index);

// A key (SDL_KEYDOWN or SDL_KEYUP) or a handheld button of joystick 0 (SDL_JOYBUTTONDOWN or
// SDL_JOYBUTTONUP) as SDL delivers it, pressed or released state and all: every movie, pad,
// page and test builds the records it hands the game here.
SDL_Event keyEvent(Uint8 type, SDLKey key);
SDL_Event buttonEvent(Uint8 type, int32_t button);

// Applies one event record to the held flags; called once per pass, also when no new event
// came, so a held volume button keeps stepping.
void handleEvent(const SDL_Event* event);
// Computes the direction and start flags from the held inputs; diagonals hold both directions.
void deriveControls();
// Steps the master volume by delta, clamped to 0..128, and sets every mixing channel to it; 0
// only sets the channels.
void changeVolume(int32_t delta);
