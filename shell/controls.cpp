// The key and button tables and what a press or release does to the held flags.
#include "shell/controls.h"

#include <SDL_mixer.h>

#include <cstring>

#include "shell/cues.h"

HeldInputs heldInputs;
Controls controls;
int32_t masterVolume = MAX_VOLUME;

const NamedField<Controls> CONTROLS_FIELDS[CONTROLS_FIELD_COUNT] = {
    {"left", &Controls::left},
    {"right", &Controls::right},
    {"up", &Controls::up},
    {"down", &Controls::down},
    {"jump", &Controls::jump},
    {"start", &Controls::start},
    {"quit", &Controls::quit},
    {"previousQuit", &Controls::previousQuit},
};
// Every field of Controls has a name: a field left out makes this array's size -1 and stops the build.
typedef char everyControlsFieldNamed[sizeof(Controls) == sizeof(int32_t) * CONTROLS_FIELD_COUNT ? 1 : -1];

const NamedField<HeldInputs> HELD_FIELDS[HELD_FIELD_COUNT] = {
    {"up", &HeldInputs::up},
    {"down", &HeldInputs::down},
    {"left", &HeldInputs::left},
    {"right", &HeldInputs::right},
    {"upLeft", &HeldInputs::upLeft},
    {"upRight", &HeldInputs::upRight},
    {"downLeft", &HeldInputs::downLeft},
    {"downRight", &HeldInputs::downRight},
    {"start", &HeldInputs::start},
    {"quit", &HeldInputs::quit},
};
// Every field of HeldInputs has a name: a field left out makes this array's size -1 and stops the build.
typedef char everyHeldInputsFieldNamed[sizeof(HeldInputs) == sizeof(int32_t) * HELD_FIELD_COUNT ? 1 : -1];

struct KeyBinding {
    SDLKey key;
    int32_t* flag;
};

static const KeyBinding KEY_TABLE[GAME_KEY_COUNT] = {
    {SDLK_UP, &heldInputs.up},
    {SDLK_DOWN, &heldInputs.down},
    {SDLK_RIGHT, &heldInputs.right},
    {SDLK_LEFT, &heldInputs.left},
    {SDLK_SPACE, &controls.jump},
    {SDLK_TAB, &heldInputs.start},
    {SDLK_ESCAPE, &heldInputs.quit},
};

struct ButtonBinding {
    int32_t* flag;          // set on press, cleared on release; null for none
    int32_t volumeStep;     // on press only
};

static const ButtonBinding BUTTON_TABLE[BUTTON_COUNT] = {
    {&heldInputs.up, 0},         // stick up
    {&heldInputs.upLeft, 0},     // stick up-left
    {&heldInputs.left, 0},       // stick left
    {&heldInputs.downLeft, 0},   // stick down-left
    {&heldInputs.down, 0},       // stick down
    {&heldInputs.downRight, 0},  // stick down-right
    {&heldInputs.right, 0},      // stick right
    {&heldInputs.upRight, 0},    // stick up-right
    {&heldInputs.start, 0},      // START
    {&heldInputs.quit, 0},       // SELECT
    {NULL, 0},                   // L
    {NULL, 0},                   // R
    {&controls.jump, 0},         // A
    {&controls.jump, 0},         // B
    {&controls.jump, 0},         // X
    {&controls.jump, 0},         // Y
    {NULL, +VOLUME_STEP},        // volume up
    {NULL, -VOLUME_STEP},        // volume down
    {NULL, 0},                   // stick click
};

SDLKey gameKey(int32_t index) { return KEY_TABLE[index].key; }

SDL_Event keyEvent(Uint8 type, SDLKey key) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event buttonEvent(Uint8 type, int32_t button) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.jbutton.type = type;
    event.jbutton.which = 0;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

static void applyKey(SDLKey key, int32_t value) {
    for (int32_t i = 0; i < GAME_KEY_COUNT; ++i) {
        if (KEY_TABLE[i].key == key) *KEY_TABLE[i].flag = value;
    }
}

static void applyButton(int32_t button, int32_t pressed) {
    if (button < 0 || button >= BUTTON_COUNT) return;
    const ButtonBinding& binding = BUTTON_TABLE[button];
    if (binding.flag != NULL) *binding.flag = pressed;
    if (pressed && binding.volumeStep != 0) changeVolume(binding.volumeStep);
}

void handleEvent(const SDL_Event* event) {
    switch (event->type) {
    case SDL_KEYDOWN: applyKey(event->key.keysym.sym, 1); break;
    case SDL_KEYUP: applyKey(event->key.keysym.sym, 0); break;
    case SDL_JOYBUTTONDOWN: applyButton(event->jbutton.button, 1); break;
    case SDL_JOYBUTTONUP: applyButton(event->jbutton.button, 0); break;
    default: break;
    }
    controls.quit = heldInputs.quit;
}

void deriveControls() {
    controls.start = heldInputs.start;
    controls.up = heldInputs.up | heldInputs.upLeft | heldInputs.upRight;
    controls.down = heldInputs.down | heldInputs.downLeft | heldInputs.downRight;
    controls.left = heldInputs.left | heldInputs.upLeft | heldInputs.downLeft;
    controls.right = heldInputs.right | heldInputs.upRight | heldInputs.downRight;
}

void changeVolume(int32_t delta) {
    masterVolume += delta;
    if (masterVolume < 0) masterVolume = 0;
    if (masterVolume > MAX_VOLUME) masterVolume = MAX_VOLUME;
    // Every channel is set on every step, also when the value did not change.
    for (int32_t channel = 0; channel < MIXING_CHANNEL_COUNT; ++channel) {
        Mix_Volume(channel, masterVolume);
    }
}
