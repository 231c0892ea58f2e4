// The desktop's front end, between the player's devices and the game: the player's own keys
// for every action, Enter as start on the title, pause, volume and mute, the keys screen and the
// practice chooser. The game and its recordings only ever see the game's own keys (the arrows,
// SPACE, TAB, ESC) and the handheld's buttons; a paused game runs no pass.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>

// What the player can press a key or a pad button for, in the keys screen's order.
enum Action {
    ACTION_LEFT = 0, ACTION_RIGHT, ACTION_UP, ACTION_DOWN, ACTION_JUMP, ACTION_START, ACTION_QUIT,
    ACTION_PAUSE, ACTION_VOLUME_UP, ACTION_VOLUME_DOWN, ACTION_MUTE,
    ACTION_COUNT
};

// The player's key for each action; written by resetActionKeys, applyActionKeys and the keys
// screen.
extern SDLKey actionKeys[ACTION_COUNT];

// The default keys: the arrows, SPACE jumps, TAB starts, ESC quits, P pauses, = and - step the
// volume, M mutes.
void resetActionKeys();
// The action's word in the keys file ("left", "volume-up" ...).
const char* actionName(int32_t action);
// Changes the keys by the lines of a keys file ("ACTION KEYNUMBER"); like the pad mapping, a
// line that cannot be read is reported with the source and the line and left out. Returns the
// number of lines left out.
int32_t applyActionKeys(const std::string& text, const char* source, FILE* messages);
// The keys in force as a keys file's text.
std::string actionKeysText();

// What the front end shows instead of running passes.
enum FrontMode {
    FRONT_PLAY = 0,    // the game runs
    FRONT_PAUSED,      // PAUSED and how to go on or quit
    FRONT_KEYS,        // the keys screen: press the new key or button for each action
    FRONT_PRACTICE     // the practice chooser: which layout to play
};

// Puts the front end at its start: playing, nothing held or kept, not muted, no practice, the
// settings folder where the keys screen keeps its files ("" keeps nothing).
void resetFrontEnd(const std::string& settingsFolder);
FrontMode frontMode();

// Called by the desktop's filter with every raw event before a pad's translation: 1 when the
// front end used it up (the keys screen takes raw keys and buttons).
int32_t frontTakesRaw(const SDL_Event& event);
// Called by the desktop's filter with every event after the window and the pads had theirs:
// turns the player's key into the game's own in place and returns 0, or returns 1 when the
// event goes no further (a front end key, a key bound to nothing, the mouse, the window).
int32_t frontTakes(SDL_Event& event);
// Events the front end holds back for the game (releases made while paused): 1 with the oldest.
int32_t takeFrontEvent(SDL_Event* event);

// Pauses a game in play (the window lost its focus, say); nothing on the title.
void pauseGame();
// While the mode is not FRONT_PLAY the program calls this instead of running a pass: it takes
// the devices' events, shows the screen with the front end's words, and waits a little.
void waitInFront();

// Mute: the sound's samples silenced while the game's volume stays as it is.
int32_t frontMuted();
void setFrontMuted(int32_t muted);

// Practice: new games start at this 0-based level, the screen says PRACTICE and no best score
// is kept; -1 for none.
int32_t practiceLevel();
void setPracticeLevel(int32_t level);

// The player's sound and pace kept between runs (settings.txt in the settings folder: "volume
// N", "mute 0|1", "pace N"). Reading gives what the file holds, the defaults for what it
// lacks; a line that cannot be read is said on stderr and left out.
struct FrontSettings {
    int32_t volume;  // the game's master volume, 0 to 128
    int32_t muted;
    int32_t pace;    // per cent
};
FrontSettings readFrontSettings();
void keepFrontSettings(const FrontSettings& kept);

// Reads the player's keys file in the settings folder, when there is one.
void loadActionKeys();
