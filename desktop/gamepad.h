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

// How a pad's controls become handheld buttons; the defaults suit the common layout (face
// buttons 0 to 3, Back 6, Start 7, the left stick on axes 0 and 1, the d-pad as hat 0).
struct PadMapping {
    int32_t button[PAD_BUTTON_COUNT];  // the handheld button each pad button presses, or PAD_NO_BUTTON
    int32_t stickAcross;               // the stick's axes
    int32_t stickDown;
    int32_t deadZone;                  // axis values this close to the middle count as the middle
};

// The mapping in force; written by resetPadMapping and loadPadMapping.
extern PadMapping padMapping;

// Turns the translation on (the desktop game) with the default mapping.
void useDesktopGamepads();
void resetPadMapping();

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
