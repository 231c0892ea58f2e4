// A desktop pad's buttons, stick and d-pad as the handheld's own button events.
#include "desktop/gamepad.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "drive/pad.h"
#include "files/read_file.h"
#include "files/whole_number.h"
#include "shell/controls.h"

PadMapping padMapping;

static const int32_t DEFAULT_STICK_ACROSS = 0;
static const int32_t DEFAULT_STICK_DOWN = 1;
static const int32_t DEFAULT_DEAD_ZONE = STICK_DEAD_ZONE;
static const int32_t MAX_AXIS = 255;
static const int32_t MAX_DEAD_ZONE = 32767;
// No mapping comes near this; a larger file is refused unread.
static const int64_t MOST_MAPPING_BYTES = 64 * 1024;

struct PadButtonDefault {
    int32_t padButton;
    int32_t handheldButton;
};

static const int32_t FAMILY_BUTTONS = 10;

// Each family's own buttons: the face buttons jump (as the handheld's A, B, X, Y), Back (or
// Select, Share) quits, Start (or Options) starts, and the shoulders open the title's practice
// chooser and keys screen, which do nothing in play. No trigger does anything. Rows end at
// PAD_NO_BUTTON.
static const PadButtonDefault FAMILY_DEFAULTS[][FAMILY_BUTTONS] = {
    {   // PAD_FAMILY_UNKNOWN
        {0, BUTTON_A}, {1, BUTTON_B}, {2, BUTTON_X}, {3, BUTTON_Y},
        {PAD_NO_BUTTON, PAD_NO_BUTTON},
    },
    {   // PAD_FAMILY_XBOX
        {0, BUTTON_A}, {1, BUTTON_B}, {2, BUTTON_X}, {3, BUTTON_Y},
        {4, PAD_PRACTICE}, {5, PAD_KEYS}, {6, BUTTON_SELECT}, {7, BUTTON_START},
        {PAD_NO_BUTTON, PAD_NO_BUTTON},
    },
    {   // PAD_FAMILY_PLAYSTATION: 6 and 7 are L2 and R2
        {0, BUTTON_A}, {1, BUTTON_B}, {2, BUTTON_X}, {3, BUTTON_Y},
        {4, PAD_PRACTICE}, {5, PAD_KEYS}, {8, BUTTON_SELECT}, {9, BUTTON_START},
        {PAD_NO_BUTTON, PAD_NO_BUTTON},
    },
    {   // PAD_FAMILY_CONTROLLER
        {0, BUTTON_A}, {1, BUTTON_B}, {2, BUTTON_X}, {3, BUTTON_Y},
        {4, BUTTON_SELECT}, {6, BUTTON_START}, {9, PAD_PRACTICE}, {10, PAD_KEYS},
        {PAD_NO_BUTTON, PAD_NO_BUTTON},
    },
};

// Words in a pad's name that tell its family; the first that matches wins.
struct PadNameWord {
    const char* word;  // lower case
    PadFamily family;
};

static const PadNameWord PAD_NAME_WORDS[] = {
    {"sony", PAD_FAMILY_PLAYSTATION},
    {"playstation", PAD_FAMILY_PLAYSTATION},
    {"dualshock", PAD_FAMILY_PLAYSTATION},
    {"dualsense", PAD_FAMILY_PLAYSTATION},
    {"ps3", PAD_FAMILY_PLAYSTATION},
    {"ps4", PAD_FAMILY_PLAYSTATION},
    {"ps5", PAD_FAMILY_PLAYSTATION},
    {"x-box", PAD_FAMILY_XBOX},
    {"xbox", PAD_FAMILY_XBOX},
    {"microsoft", PAD_FAMILY_XBOX},
    {"xinput", PAD_FAMILY_XBOX},
};

// sdl12-compat calls itself SDL 1.2.50 or later; the classic library stops at 1.2.15.
static const int32_t COMPAT_FIRST_PATCH = 50;

// The words of the mapping file and the handheld button each one means.
struct PadAction {
    const char* name;
    int32_t handheldButton;
};

static const PadAction PAD_ACTIONS[] = {
    {"jump", BUTTON_A},
    {"start", BUTTON_START},
    {"quit", BUTTON_SELECT},
    {"up", BUTTON_UP},
    {"down", BUTTON_DOWN},
    {"left", BUTTON_LEFT},
    {"right", BUTTON_RIGHT},
    {"volume-up", BUTTON_VOLUME_UP},
    {"volume-down", BUTTON_VOLUME_DOWN},
    {"pause", PAD_PAUSE},
    {"mute", PAD_MUTE},
    {"practice", PAD_PRACTICE},
    {"keys", PAD_KEYS},
    {"none", PAD_NO_BUTTON},
};

static int32_t translating = 0;
static int32_t stickAcrossValue = 0;
static int32_t stickDownValue = 0;
static int32_t stickHeld = NO_STICK_BUTTON;  // the stick button the stick holds down now
static int32_t hatHeld = NO_STICK_BUTTON;    // the one the d-pad holds

// One raw event gives at most a release and a press.
static const int32_t QUEUE_SIZE = 4;
static SDL_Event queued[QUEUE_SIZE];
static int32_t queuedCount = 0;
static int32_t queuedNext = 0;

static PadFamily family = PAD_FAMILY_XBOX;

PadFamily padFamily(const char* name, int32_t controllerLayout) {
    if (controllerLayout) return PAD_FAMILY_CONTROLLER;
    std::string lower = name != nullptr ? name : "";
    for (char& letter : lower) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (const PadNameWord& entry : PAD_NAME_WORDS) {
        if (lower.find(entry.word) != std::string::npos) return entry.family;
    }
    return PAD_FAMILY_UNKNOWN;
}

int32_t padsUseControllerLayout() {
    const SDL_version* linked = SDL_Linked_Version();
    const char* asked = std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    return linked != nullptr && linked->patch >= COMPAT_FIRST_PATCH && asked != nullptr && std::atoi(asked) != 0;
}

void setPadFamily(PadFamily chosen) { family = chosen; }
PadFamily currentPadFamily() { return family; }

// The family's default for every pad button.
static void familyDefaults(int32_t* buttons) {
    for (int32_t i = 0; i < PAD_BUTTON_COUNT; ++i) buttons[i] = PAD_NO_BUTTON;
    for (const PadButtonDefault* entry = FAMILY_DEFAULTS[family]; entry->padButton != PAD_NO_BUTTON; ++entry) {
        buttons[entry->padButton] = entry->handheldButton;
    }
}

void resetPadMapping() {
    familyDefaults(padMapping.button);
    padMapping.stickAcross = DEFAULT_STICK_ACROSS;
    padMapping.stickDown = DEFAULT_STICK_DOWN;
    padMapping.deadZone = DEFAULT_DEAD_ZONE;
}

void useDesktopGamepads() {
    translating = 1;
    resetPadMapping();
    stickAcrossValue = 0;
    stickDownValue = 0;
    stickHeld = NO_STICK_BUTTON;
    hatHeld = NO_STICK_BUTTON;
    queuedCount = 0;
    queuedNext = 0;
}

static void queueButton(int32_t button, int32_t pressed) {
    if (button == PAD_NO_BUTTON || queuedCount >= QUEUE_SIZE) return;
    queued[queuedCount++] = buttonEvent(pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, button);
}

// Moves a held direction to another: the old stick button is let go before the new is pressed.
static void moveDirection(int32_t& held, int32_t across, int32_t down) {
    SDL_Event moved[2];
    int32_t count = moveStickButton(held, across, down, moved);
    for (int32_t i = 0; i < count && queuedCount < QUEUE_SIZE; ++i) queued[queuedCount++] = moved[i];
}

static int32_t axisDirection(int32_t value) { return stickAxisDirection(value, padMapping.deadZone); }

int32_t translatePadEvent(const SDL_Event& event) {
    if (!translating) return 0;
    switch (event.type) {
    case SDL_JOYAXISMOTION:
        if (event.jaxis.axis == padMapping.stickAcross) stickAcrossValue = event.jaxis.value;
        if (event.jaxis.axis == padMapping.stickDown) stickDownValue = event.jaxis.value;
        moveDirection(stickHeld, axisDirection(stickAcrossValue), axisDirection(stickDownValue));
        return 1;
    case SDL_JOYHATMOTION: {
        if (event.jhat.hat != 0) return 1;
        Uint8 hat = event.jhat.value;
        int32_t across = (hat & SDL_HAT_RIGHT) ? 1 : (hat & SDL_HAT_LEFT) ? -1 : 0;
        int32_t down = (hat & SDL_HAT_DOWN) ? 1 : (hat & SDL_HAT_UP) ? -1 : 0;
        moveDirection(hatHeld, across, down);
        return 1;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (event.jbutton.button < PAD_BUTTON_COUNT) {
            queueButton(padMapping.button[event.jbutton.button], event.type == SDL_JOYBUTTONDOWN);
        }
        return 1;
    case SDL_JOYBALLMOTION:
        return 1;
    default:
        return 0;
    }
}

void choosePadDefaults(const std::string& path) {
    int32_t controllerLayout = padsUseControllerLayout();
    const char* name = SDL_NumJoysticks() > 0 ? SDL_JoystickName(0) : nullptr;
    // With no pad plugged in, one plugged in later is most likely of the common kind.
    setPadFamily(name == nullptr && !controllerLayout ? PAD_FAMILY_XBOX : padFamily(name, controllerLayout));
    resetPadMapping();
    if (!path.empty()) loadPadMapping(path.c_str());
}

const char* padActionName(int32_t code) {
    for (const PadAction& action : PAD_ACTIONS) {
        if (action.handheldButton == code) return action.name;
    }
    // The handheld's other buttons (the diagonals, L, R, the click) have no word of their own.
    return "none";
}

std::string padMappingText() {
    int32_t defaults[PAD_BUTTON_COUNT];
    familyDefaults(defaults);
    std::string text = "# eggrun's pad layout: button N ACTION, stick ACROSS DOWN, dead-zone N\n";
    for (int32_t i = 0; i < PAD_BUTTON_COUNT; ++i) {
        if (padMapping.button[i] == defaults[i]) continue;
        text += "button " + std::to_string(i) + " " + padActionName(padMapping.button[i]) + "\n";
    }
    text += "stick " + std::to_string(padMapping.stickAcross) + " " + std::to_string(padMapping.stickDown) + "\n";
    text += "dead-zone " + std::to_string(padMapping.deadZone) + "\n";
    return text;
}

int32_t takePadEvent(SDL_Event* event) {
    if (queuedNext >= queuedCount) {
        queuedCount = 0;
        queuedNext = 0;
        return 0;
    }
    *event = queued[queuedNext++];
    return 1;
}

static std::string actionNames() {
    std::string names;
    for (const PadAction& action : PAD_ACTIONS) names += std::string(names.empty() ? "" : ", ") + action.name;
    return names;
}

// Applies one line of the mapping file; returns "" or what is wrong with it.
static std::string applyMappingLine(const std::string& line) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string kind, first, second, extra;
    words >> kind >> first >> second >> extra;
    if (kind.empty()) return "";
    if (!extra.empty()) return "too many words";
    if (kind == "button") {
        int32_t button = 0;
        if (!readWholeNumber(first, 0, PAD_BUTTON_COUNT - 1, button)) {
            return "button needs a pad button number from 0 to " + std::to_string(PAD_BUTTON_COUNT - 1);
        }
        for (const PadAction& action : PAD_ACTIONS) {
            if (second == action.name) {
                padMapping.button[button] = action.handheldButton;
                return "";
            }
        }
        return "button " + first + " needs one of " + actionNames();
    }
    if (kind == "stick") {
        int32_t across = 0, down = 0;
        if (!readWholeNumber(first, 0, MAX_AXIS, across) || !readWholeNumber(second, 0, MAX_AXIS, down) || across == down) {
            return "stick needs two different axis numbers (across, then down)";
        }
        padMapping.stickAcross = across;
        padMapping.stickDown = down;
        return "";
    }
    if (kind == "dead-zone") {
        if (!second.empty() || !readWholeNumber(first, 0, MAX_DEAD_ZONE, padMapping.deadZone)) {
            return "dead-zone needs one number from 0 to " + std::to_string(MAX_DEAD_ZONE);
        }
        return "";
    }
    return "unknown setting '" + kind + "' (button, stick, dead-zone)";
}

int32_t applyPadMapping(const std::string& text, const char* source, FILE* messages) {
    int32_t leftOut = 0;
    int32_t number = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string problem = applyMappingLine(line);
        if (problem.empty()) continue;
        std::fprintf(messages, "eggrun: %s:%d: %s; line left out\n", source, number, problem.c_str());
        ++leftOut;
    }
    return leftOut;
}

int32_t loadPadMapping(const char* path) {
    // No file is the usual case and says nothing; one that is there but unreadable is told.
    struct stat status;
    if (stat(path, &status) != 0 && errno == ENOENT) return 0;
    std::string text;
    std::string fault = readWholeFile(path, MOST_MAPPING_BYTES, text);
    if (!fault.empty()) {
        std::fprintf(stderr, "eggrun: cannot read %s: %s\n", path, fault.c_str());
        return 0;
    }
    return applyPadMapping(text, path, stderr);
}
