// The desktop's front end: the player's keys, pause, volume, mute, the keys screen and the
// practice chooser, all before the game's one event a pass.
#include "desktop/front.h"

#include <SDL_mixer.h>

#include <cctype>
#include <cstdio>
#include <deque>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "desktop/events.h"
#include "desktop/gamepad.h"
#include "desktop/overlay.h"
#include "desktop/pace.h"
#include "drive/best_score.h"
#include "drive/demo.h"
#include "drive/recording.h"
#include "files/folders.h"
#include "files/read_file.h"
#include "files/whole_number.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/platform.h"
#include "shell/states.h"
#include "world/pack.h"

// The defaults from program start, as resetActionKeys puts them back.
SDLKey actionKeys[ACTION_COUNT] = {
    SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_TAB, SDLK_ESCAPE, SDLK_p, SDLK_EQUALS, SDLK_MINUS, SDLK_m,
};

// What each action is: its word in the keys file, its default key, the game's own key it
// gives (SDLK_UNKNOWN for none), the handheld button it gives (PAD_NO_BUTTON for none), and
// what a pad button set for it in the keys screen presses.
struct ActionEntry {
    const char* name;
    const char* shown;
    SDLKey defaultKey;
    SDLKey gameKey;
    int32_t gameButton;
    int32_t padCode;
};

static const ActionEntry ACTIONS[ACTION_COUNT] = {
    {"left", "LEFT", SDLK_LEFT, SDLK_LEFT, PAD_NO_BUTTON, BUTTON_LEFT},
    {"right", "RIGHT", SDLK_RIGHT, SDLK_RIGHT, PAD_NO_BUTTON, BUTTON_RIGHT},
    {"up", "UP", SDLK_UP, SDLK_UP, PAD_NO_BUTTON, BUTTON_UP},
    {"down", "DOWN", SDLK_DOWN, SDLK_DOWN, PAD_NO_BUTTON, BUTTON_DOWN},
    {"jump", "JUMP", SDLK_SPACE, SDLK_SPACE, PAD_NO_BUTTON, BUTTON_A},
    {"start", "START", SDLK_TAB, SDLK_TAB, PAD_NO_BUTTON, BUTTON_START},
    {"quit", "QUIT", SDLK_ESCAPE, SDLK_ESCAPE, PAD_NO_BUTTON, BUTTON_SELECT},
    {"pause", "PAUSE", SDLK_p, SDLK_UNKNOWN, PAD_NO_BUTTON, PAD_PAUSE},
    {"volume-up", "VOLUME UP", SDLK_EQUALS, SDLK_UNKNOWN, BUTTON_VOLUME_UP, BUTTON_VOLUME_UP},
    {"volume-down", "VOLUME DOWN", SDLK_MINUS, SDLK_UNKNOWN, BUTTON_VOLUME_DOWN, BUTTON_VOLUME_DOWN},
    {"mute", "MUTE", SDLK_m, SDLK_UNKNOWN, PAD_NO_BUTTON, PAD_MUTE},
};

// Keys that do their action whatever the player set, beside the player's own.
struct FixedKey {
    SDLKey key;
    int32_t action;
};

static const FixedKey FIXED_KEYS[] = {
    {SDLK_PAUSE, ACTION_PAUSE},
    {SDLK_KP_PLUS, ACTION_VOLUME_UP},
    {SDLK_KP_MINUS, ACTION_VOLUME_DOWN},
};

// On the title, beside the player's keys: Enter starts, K opens the keys screen, L the
// practice chooser.
static const SDLKey TITLE_ENTER = SDLK_RETURN;
static const SDLKey TITLE_KEYPAD_ENTER = SDLK_KP_ENTER;
static const SDLKey TITLE_KEYS = SDLK_k;
static const SDLKey TITLE_PRACTICE = SDLK_l;
// In the keys screen: Backspace keeps an action's key, Delete puts every default back.
static const SDLKey KEEP_KEY = SDLK_BACKSPACE;
static const SDLKey DEFAULTS_KEY = SDLK_DELETE;

static const int32_t FRONT_WAIT_MS = 20;  // between looks at the devices while no pass runs
static const int32_t MOST_KEY_NUMBER = SDLK_LAST - 1;
static const int32_t JOY_BUTTONS = 256;
static const char KEYS_FILE[] = "keys.txt";
static const char PAD_FILE[] = "gamepad.txt";
// No settings file comes near this; a larger one is refused unread.
static const int64_t MOST_SETTINGS_BYTES = 64 * 1024;

static FrontMode mode = FRONT_PLAY;
static std::string settings;
static std::deque<SDL_Event> kept;       // for the game, once it runs again
static SDL_Event keyGave[SDLK_LAST];     // what each key's press gave the game (type 0: nothing)
static int32_t buttonUsed[JOY_BUTTONS];  // 1: the press of this button was the front end's
static int32_t muted = 0;
static int32_t practice = -1;
static int32_t chosenLevel = 0;          // in the practice chooser
static std::string chooserNote;          // why the chooser cannot change practice now
static int32_t keysIndex = 0;            // the action the keys screen asks for
static int32_t padChanged = 0;

void resetActionKeys() {
    for (int32_t i = 0; i < ACTION_COUNT; ++i) actionKeys[i] = ACTIONS[i].defaultKey;
}

const char* actionName(int32_t action) { return ACTIONS[action].name; }

int32_t applyActionKeys(const std::string& text, const char* source, FILE* messages) {
    int32_t leftOut = 0;
    int32_t number = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string name, keyText, extra;
        words >> name >> keyText >> extra;
        if (name.empty()) continue;
        int32_t action = -1;
        for (int32_t i = 0; i < ACTION_COUNT; ++i) {
            if (name == ACTIONS[i].name) action = i;
        }
        int32_t key = 0;
        std::string problem;
        if (action < 0) {
            problem = "unknown action '" + name + "'";
        } else if (!extra.empty() || !readWholeNumber(keyText, 1, MOST_KEY_NUMBER, key)) {
            problem = name + " needs one key number from 1 to " + std::to_string(MOST_KEY_NUMBER);
        }
        if (problem.empty()) {
            actionKeys[action] = static_cast<SDLKey>(key);
            continue;
        }
        std::fprintf(messages, "eggrun: %s:%d: %s; line left out\n", source, number, problem.c_str());
        ++leftOut;
    }
    return leftOut;
}

std::string actionKeysText() {
    std::string text = "# eggrun's keys: ACTION KEYNUMBER (SDL's key numbers)\n";
    for (int32_t i = 0; i < ACTION_COUNT; ++i) {
        if (actionKeys[i] == SDLK_UNKNOWN) continue;
        text += std::string(ACTIONS[i].name) + " " + std::to_string(static_cast<int32_t>(actionKeys[i])) + "\n";
    }
    return text;
}

FrontMode frontMode() { return mode; }
int32_t frontMuted() { return muted; }
int32_t practiceLevel() { return practice; }

// The game runs and a game is in play: not the title, not the demo.
static int32_t gameInPlay() { return !demoRunning() && gameState != STATE_TITLE; }
static int32_t onTitle() { return !demoRunning() && gameState == STATE_TITLE; }

static std::string upper(const std::string& text) {
    std::string result = text;
    for (char& letter : result) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return result;
}

static std::string keyName(SDLKey key) { return key == SDLK_UNKNOWN ? "NONE" : upper(SDL_GetKeyName(key)); }

static void showLabel() {
    std::string label = practice >= 0 ? "PRACTICE LEVEL " + std::to_string(practice + 1) : "";
    if (muted) label += label.empty() ? "MUTED" : "  MUTED";
    setOverlayLabel(label);
}

// The words over the screen for the mode in force.
static void showMode() {
    std::vector<std::string> lines;
    switch (mode) {
    case FRONT_PLAY: break;
    case FRONT_PAUSED:
        lines.push_back("PAUSED");
        lines.push_back("");
        lines.push_back(keyName(actionKeys[ACTION_PAUSE]) + " OR PAD START: GO ON");
        lines.push_back(keyName(actionKeys[ACTION_QUIT]) + " OR PAD BACK: QUIT THE GAME");
        break;
    case FRONT_KEYS:
        lines.push_back("KEYS AND BUTTONS");
        lines.push_back("");
        for (int32_t i = 0; i < ACTION_COUNT; ++i) {
            std::string line = std::string(i == keysIndex ? "> " : "  ") + ACTIONS[i].shown;
            line.resize(16, ' ');
            lines.push_back(line + keyName(actionKeys[i]));
        }
        lines.push_back("");
        lines.push_back("PRESS THE NEW KEY OR PAD BUTTON");
        lines.push_back("BACKSPACE KEEPS, DELETE: ALL DEFAULTS");
        break;
    case FRONT_PRACTICE:
        lines.push_back("PRACTICE: CHOOSE A LAYOUT");
        lines.push_back("");
        lines.push_back(chosenLevel < 0 ? "<  NO PRACTICE  >" : "<  LEVEL " + std::to_string(chosenLevel + 1) + "  >");
        lines.push_back("");
        lines.push_back("LEFT, RIGHT: CHOOSE");
        lines.push_back("ENTER OR JUMP: TAKE IT   " + keyName(actionKeys[ACTION_QUIT]) + ": BACK");
        if (!chooserNote.empty()) {
            lines.push_back("");
            lines.push_back(chooserNote);
        }
        break;
    }
    setOverlayPanel(lines);
}

void setFrontMuted(int32_t on) {
    Mix_Chunk* chunks[] = {assets.leftriteSound, assets.fallSound, assets.jumpSound, assets.updownSound,
                           assets.eggSound, assets.grainSound, assets.tuneSound, assets.applauseSound};
    static int32_t volumes[sizeof chunks / sizeof chunks[0]];
    int32_t count = static_cast<int32_t>(sizeof chunks / sizeof chunks[0]);
    for (int32_t i = 0; i < count && (on ? 1 : 0) != muted; ++i) {
        if (chunks[i] == NULL) continue;
        // Each sample's own volume is kept to be given back, so mute changes nothing else.
        if (on) volumes[i] = Mix_VolumeChunk(chunks[i], 0);
        if (!on) Mix_VolumeChunk(chunks[i], volumes[i]);
    }
    muted = on ? 1 : 0;
    showLabel();
}

void setPracticeLevel(int32_t chosen) {
    practice = chosen;
    newGameLevel = chosen >= 0 ? chosen : 0;
    // A practice game's score is no best score.
    holdBestScore(chosen >= 0);
    showLabel();
}

void resetFrontEnd(const std::string& settingsFolder) {
    settings = settingsFolder;
    mode = FRONT_PLAY;
    kept.clear();
    for (SDL_Event& gave : keyGave) gave.type = 0;
    for (int32_t& used : buttonUsed) used = 0;
    muted = 0;
    practice = -1;
    chooserNote.clear();
    setOverlayLabel("");
    showMode();
}

int32_t takeFrontEvent(SDL_Event* event) {
    if (mode != FRONT_PLAY || kept.empty()) return 0;
    *event = kept.front();
    kept.pop_front();
    return 1;
}

static void enterMode(FrontMode next) {
    mode = next;
    showMode();
    if (assets.screen != NULL) platform.showScreen(assets.screen);
}

void pauseGame() {
    if (mode != FRONT_PLAY || !gameInPlay()) return;
    Mix_Pause(-1);
    holdPacedClock();
    enterMode(FRONT_PAUSED);
}

static void goOn() {
    Mix_Resume(-1);
    releasePacedClock();
    enterMode(FRONT_PLAY);
}

// Writes text to the file in the settings folder; says on stderr when it cannot.
static void keepFile(const char* name, const std::string& text) {
    if (settings.empty()) return;
    std::string path = settings + "/" + name;
    FILE* file = makeFolders(settings, PRIVATE_FOLDER) ? std::fopen(path.c_str(), "wb") : NULL;
    int32_t written = file != NULL && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file != NULL && std::fclose(file) != 0) written = 0;
    if (!written) std::fprintf(stderr, "eggrun: cannot keep the settings in %s\n", path.c_str());
}

static void openKeysScreen() {
    keysIndex = 0;
    padChanged = 0;
    enterMode(FRONT_KEYS);
}

static void nextKeysAction() {
    keysIndex += 1;
    if (keysIndex < ACTION_COUNT) {
        showMode();
        return;
    }
    keepFile(KEYS_FILE, actionKeysText());
    if (padChanged) keepFile(PAD_FILE, padMappingText());
    enterMode(FRONT_PLAY);
}

static int32_t layoutCount() {
    const Pack* pack = packInPlay();
    return pack != NULL ? pack->layoutCount : LAYOUT_COUNT;
}

static void openPracticeChooser() {
    chosenLevel = practice >= 0 ? practice : 0;
    chooserNote.clear();
    enterMode(FRONT_PRACTICE);
}

// Takes the chooser's level: a recording says so before its first event, and cannot change
// once the game has taken an event, since every new game of the run must replay alike.
static void takeChosenLevel() {
    if (!recordPracticeLevel(chosenLevel)) {
        chooserNote = "NOT WHILE A RECORDING HOLDS KEYS";
        showMode();
        return;
    }
    setPracticeLevel(chosenLevel);
    enterMode(FRONT_PLAY);
}

static void moveChooser(int32_t step) {
    int32_t count = layoutCount();
    // -1 stands for no practice, between the last layout and the first.
    chosenLevel = (chosenLevel + 1 + step + count + 1) % (count + 1) - 1;
    showMode();
}

// The action a key does, or -1.
static int32_t actionOfKey(SDLKey key) {
    for (int32_t i = 0; i < ACTION_COUNT; ++i) {
        if (actionKeys[i] == key) return i;
    }
    for (const FixedKey& fixed : FIXED_KEYS) {
        if (fixed.key == key) return fixed.action;
    }
    return -1;
}

// The game's own event for an action's press or release.
static SDL_Event gameEvent(int32_t action, int32_t pressed) {
    const ActionEntry& entry = ACTIONS[action];
    if (entry.gameKey != SDLK_UNKNOWN) return keyEvent(pressed ? SDL_KEYDOWN : SDL_KEYUP, entry.gameKey);
    return buttonEvent(pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, entry.gameButton);
}

// The release of what a key's press gave the game.
static SDL_Event releaseOf(const SDL_Event& gave) {
    if (gave.type == SDL_KEYDOWN) return keyEvent(SDL_KEYUP, gave.key.keysym.sym);
    return buttonEvent(SDL_JOYBUTTONUP, gave.jbutton.button);
}

// A key's press in a front end screen.
static void frontScreenKey(SDLKey key) {
    int32_t action = actionOfKey(key);
    if (mode == FRONT_PAUSED) {
        if (action == ACTION_PAUSE) goOn();
        if (action == ACTION_QUIT) {
            goOn();
            keyGave[key] = gameEvent(ACTION_QUIT, 1);
            kept.push_back(keyGave[key]);
        }
        return;
    }
    if (mode == FRONT_PRACTICE) {
        if (action == ACTION_LEFT || action == ACTION_UP) moveChooser(-1);
        if (action == ACTION_RIGHT || action == ACTION_DOWN) moveChooser(1);
        if (action == ACTION_JUMP || action == ACTION_START || key == TITLE_ENTER || key == TITLE_KEYPAD_ENTER) {
            takeChosenLevel();
        }
        if (action == ACTION_QUIT) enterMode(FRONT_PLAY);
    }
}

// A handheld button's press (from a pad) in a front end screen.
static void frontScreenButton(int32_t button) {
    if (mode == FRONT_PAUSED) {
        if (button == BUTTON_START || button == PAD_PAUSE) goOn();
        if (button == BUTTON_SELECT) {
            goOn();
            kept.push_back(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_SELECT));
        }
        return;
    }
    if (mode == FRONT_PRACTICE) {
        if (button == BUTTON_LEFT || button == BUTTON_UP) moveChooser(-1);
        if (button == BUTTON_RIGHT || button == BUTTON_DOWN) moveChooser(1);
        if (button == BUTTON_START || (button >= BUTTON_A && button <= BUTTON_Y)) takeChosenLevel();
        if (button == BUTTON_SELECT) enterMode(FRONT_PLAY);
    }
}

// Everything while a front end screen is up: presses work the screen; the release of what the
// game holds is kept for it, so nothing stays held after the screen.
static int32_t frontScreenTakes(SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // The window's close ends the program from any screen.
        if (mode == FRONT_PAUSED) goOn();
        enterMode(FRONT_PLAY);
        return 0;
    case SDL_KEYDOWN:
        if (keyGave[event.key.keysym.sym].type == 0) frontScreenKey(event.key.keysym.sym);
        return 1;
    case SDL_KEYUP: {
        SDL_Event& gave = keyGave[event.key.keysym.sym];
        if (gave.type != 0) kept.push_back(releaseOf(gave));
        gave.type = 0;
        return 1;
    }
    case SDL_JOYBUTTONDOWN:
        buttonUsed[event.jbutton.button] = 1;
        frontScreenButton(event.jbutton.button);
        return 1;
    case SDL_JOYBUTTONUP:
        if (buttonUsed[event.jbutton.button]) {
            buttonUsed[event.jbutton.button] = 0;
        } else {
            kept.push_back(event);
        }
        return 1;
    default:
        return 1;
    }
}

int32_t frontTakesRaw(const SDL_Event& event) {
    if (mode != FRONT_KEYS) return 0;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym > SDLK_UNKNOWN && event.key.keysym.sym < SDLK_LAST) {
        SDLKey key = event.key.keysym.sym;
        if (key == DEFAULTS_KEY) {
            resetActionKeys();
            resetPadMapping();
            padChanged = 1;
            keysIndex = ACTION_COUNT - 1;
        } else if (key != KEEP_KEY) {
            // A key does one action: it leaves the one it did before.
            for (int32_t i = 0; i < ACTION_COUNT; ++i) {
                if (actionKeys[i] == key) actionKeys[i] = SDLK_UNKNOWN;
            }
            actionKeys[keysIndex] = key;
        }
        nextKeysAction();
        return 1;
    }
    if (event.type == SDL_JOYBUTTONDOWN) {
        if (event.jbutton.button < PAD_BUTTON_COUNT) {
            padMapping.button[event.jbutton.button] = ACTIONS[keysIndex].padCode;
            padChanged = 1;
        }
        nextKeysAction();
        return 1;
    }
    // Releases, the stick and the d-pad say nothing to the keys screen.
    return event.type == SDL_JOYBUTTONUP || event.type == SDL_JOYAXISMOTION || event.type == SDL_JOYHATMOTION ||
           event.type == SDL_JOYBALLMOTION;
}

// A key while the game runs: the player's key becomes the game's own.
static int32_t playKeyTakes(SDL_Event& event) {
    SDLKey key = event.key.keysym.sym;
    if (event.type == SDL_KEYUP) {
        SDL_Event& gave = keyGave[key];
        if (gave.type == 0) return 1;
        event = releaseOf(gave);
        gave.type = 0;
        return 0;
    }
    int32_t action = actionOfKey(key);
    if (action < 0 && (onTitle() || demoRunning())) {
        if (key == TITLE_ENTER || key == TITLE_KEYPAD_ENTER) action = ACTION_START;
        if (key == TITLE_KEYS && onTitle()) {
            openKeysScreen();
            return 1;
        }
        if (key == TITLE_PRACTICE && onTitle()) {
            openPracticeChooser();
            return 1;
        }
    }
    if (action < 0) return 1;
    if (action == ACTION_PAUSE) {
        pauseGame();
        return 1;
    }
    if (action == ACTION_MUTE) {
        setFrontMuted(!muted);
        return 1;
    }
    event = gameEvent(action, 1);
    keyGave[key] = event;
    return 0;
}

// A handheld button (from a pad) while the game runs: the front end's own buttons, and Start
// pauses a game in play (the game reads Start only on the title).
static int32_t playButtonTakes(const SDL_Event& event) {
    int32_t button = event.jbutton.button;
    if (event.type == SDL_JOYBUTTONUP) {
        if (!buttonUsed[button]) return 0;
        buttonUsed[button] = 0;
        return 1;
    }
    int32_t used = 1;
    if (button == PAD_PAUSE || (button == BUTTON_START && gameInPlay())) {
        pauseGame();
    } else if (button == PAD_MUTE) {
        setFrontMuted(!muted);
    } else if (button == PAD_PRACTICE || button == PAD_KEYS) {
        if (onTitle() && button == PAD_PRACTICE) openPracticeChooser();
        if (onTitle() && button == PAD_KEYS) openKeysScreen();
    } else {
        used = 0;
    }
    buttonUsed[button] = used;
    return used;
}

int32_t frontTakes(SDL_Event& event) {
    // A key beyond SDL's own numbering is nothing anyone can set or the game reads.
    int32_t isKey = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
    if (isKey && (event.key.keysym.sym <= SDLK_UNKNOWN || event.key.keysym.sym >= SDLK_LAST)) return 1;
    if (mode != FRONT_PLAY) return frontScreenTakes(event);
    switch (event.type) {
    case SDL_QUIT: return 0;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return playKeyTakes(event);
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: return playButtonTakes(event);
    case SDL_ACTIVEEVENT:
        // A window that loses the keyboard or is hidden pauses the game in play.
        if (!event.active.gain && (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE))) pauseGame();
        return 1;
    default:
        // The mouse, the window's exposure and the like: the game reads none of them.
        return 1;
    }
}

void waitInFront() {
    SDL_Event event;
    while (mode != FRONT_PLAY) {
        int taken = filterDesktopEvents(SDL_PollEvent, &event);
        if (!taken) break;
        // Only once the game runs again can an event come through; it goes before any kept.
        kept.push_front(event);
    }
    showMode();
    if (assets.screen != NULL) platform.showScreen(assets.screen);
    if (mode != FRONT_PLAY) SDL_Delay(FRONT_WAIT_MS);
}

static const char SETTINGS_FILE[] = "settings.txt";

FrontSettings readFrontSettings() {
    FrontSettings read = {MAX_VOLUME, 0, PACE_FULL};
    if (settings.empty()) return read;
    std::string path = settings + "/" + SETTINGS_FILE;
    std::string text, error;
    if (!readTextFile(path, MOST_SETTINGS_BYTES, text, error)) return read;
    std::istringstream lines(text);
    std::string line;
    int32_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string name, value, extra;
        words >> name >> value >> extra;
        if (name.empty() || name[0] == '#') continue;
        int32_t ok = extra.empty();
        if (name == "volume") {
            ok = ok && readWholeNumber(value, 0, MAX_VOLUME, read.volume);
        } else if (name == "mute") {
            ok = ok && readWholeNumber(value, 0, 1, read.muted);
        } else if (name == "pace") {
            int32_t pace = 0;
            ok = ok && readWholeNumber(value, 0, PACE_FULL, pace) && paceAllowed(pace);
            if (ok) read.pace = pace;
        } else {
            ok = 0;
        }
        if (!ok) std::fprintf(stderr, "eggrun: %s:%d: cannot read '%s'; line left out\n", path.c_str(), number, line.c_str());
    }
    return read;
}

void keepFrontSettings(const FrontSettings& kept) {
    keepFile(SETTINGS_FILE, "volume " + std::to_string(kept.volume) + "\nmute " + std::to_string(kept.muted) +
                                "\npace " + std::to_string(kept.pace) + "\n");
}

void loadActionKeys() {
    if (settings.empty()) return;
    std::string path = settings + "/" + KEYS_FILE;
    std::string text, error;
    // No file is the usual case and says nothing.
    if (access(path.c_str(), F_OK) != 0) return;
    if (!readTextFile(path, MOST_SETTINGS_BYTES, text, error)) {
        std::fprintf(stderr, "eggrun: %s\n", error.c_str());
        return;
    }
    applyActionKeys(text, path.c_str(), stderr);
}
