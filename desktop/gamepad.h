// Desktop gamepads, turned into the handheld's own joystick-button events by the desktop's
// event filter (desktop/events.h), so that the game, its controls table and any recording see
// the same events as on the handheld.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <string>

static const int32_t PAD_BUTTON_COUNT = 32;
static const int32_t PAD_NO_BUTTON = -1;

// What the desktop itself does with a pad button, beside the handheld's buttons: pause, mute,
// and on the title the practice chooser and the keys screen. These never reach the game.
enum PadFrontButton {
    PAD_PAUSE = 100, PAD_MUTE, PAD_PRACTICE, PAD_KEYS
};

// The families of pads, each numbering its buttons its own way. Where the game runs on SDL 2
// (sdl12-compat asked for game controllers), every pad SDL 2 knows is numbered as its
// game-controller layout: A, B, X, Y 0 to 3, Back 4, Guide 5, Start 6, the stick clicks 7 and 8,
// the shoulders 9 and 10, the d-pad 11 to 14.
enum PadFamily {
    PAD_FAMILY_UNKNOWN = 0,  // face buttons 0 to 3 jump; nothing else, so no shoulder or trigger quits
    PAD_FAMILY_XBOX,         // A 0, B 1, X 2, Y 3, LB 4, RB 5, Back 6, Start 7
    PAD_FAMILY_PLAYSTATION,  // Cross 0, Circle 1, Triangle 2, Square 3, L1 4, R1 5, L2 6, R2 7, Share 8, Options 9
    PAD_FAMILY_CONTROLLER    // SDL 2's game-controller layout
};

// The family a pad belongs to by its name, or by the layout SDL 2 gives it (controllerLayout 1).
PadFamily padFamily(const char* name, int32_t controllerLayout);

// Whether this program sees pads through SDL 2's game-controller layout: it runs on
// sdl12-compat and SDL12COMPAT_USE_GAME_CONTROLLERS is set.
int32_t padsUseControllerLayout();

// The family whose defaults resetPadMapping puts in force; set from the first pad when the
// game starts.
void setPadFamily(PadFamily family);
PadFamily currentPadFamily();

// How a pad's controls become handheld buttons; the defaults follow the pad's family, with the
// left stick on axes 0 and 1 and the d-pad as hat 0.
struct PadMapping {
    int32_t button[PAD_BUTTON_COUNT];  // the handheld button (or PadFrontButton) each pad button presses, or PAD_NO_BUTTON
    int32_t stickAcross;               // the stick's axes
    int32_t stickDown;
    int32_t deadZone;                  // axis values this close to the middle count as the middle
};

// The mapping in force; written by resetPadMapping and loadPadMapping.
extern PadMapping padMapping;

// Turns the translation on (the desktop game) with the default mapping of the family set.
void useDesktopGamepads();
void resetPadMapping();

// The family of the first pad plugged in (SDL's joystick 0), its defaults in force, and then
// the player's mapping file at path over them ("" for none). Called once SDL's joysticks are open.
void choosePadDefaults(const std::string& path);

// The mapping file's word for a handheld button or PadFrontButton ("jump", "pause" ...).
const char* padActionName(int32_t code);

// The whole mapping in force as a mapping file's text: every button that differs from the
// family's defaults, the stick and the dead zone, so reading it over the defaults gives it back.
std::string padMappingText();

// Changes the mapping by the lines of a text file. A missing file changes nothing (one that
// is there but unreadable is reported); a line that
// cannot be read is reported on stderr with the file and the line and left out, and the rest
// still apply. Returns the number of lines left out.
int32_t loadPadMapping(const char* path);
// The same for the mapping's text itself; source names it in the messages, which go to
// messages (stderr for the game).
int32_t applyPadMapping(const std::string& text, const char* source, FILE* messages);

// Called by the desktop's filter for each event SDL delivers: a joystick event is turned into the handheld's button
// events, queued for takePadEvent, and 1 is returned; 0 for every other event or when the
// translation is off.
int32_t translatePadEvent(const SDL_Event& event);

// The oldest queued handheld event: 1 when there was one.
int32_t takePadEvent(SDL_Event* event);
