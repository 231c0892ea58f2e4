// Shared test set-up.
#include "tests/support.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/states.h"
#include "world/levels.h"
#include "world/pickups.h"
#include "world/playfield.h"
#include "world/reset.h"

void openTestScreen() {
    assets.screen = SDL_SetVideoMode(320, 240, 8, 0);
    SDL_Init(SDL_INIT_VIDEO);
}

void openTestMixer() { Mix_OpenAudio(11025, AUDIO_S16LSB, 2, 128); }

void loadTestChunks() {
    openTestMixer();
    // Four seconds of 16-bit stereo at 11025 Hz; the mixer plays it in place, never frees it.
    static Uint8 silence[11025 * 2 * 2 * 4];
    Mix_Chunk** chunks[] = {&assets.leftriteSound, &assets.fallSound,  &assets.jumpSound,
                            &assets.updownSound,   &assets.eggSound,   &assets.grainSound,
                            &assets.tuneSound,     &assets.applauseSound};
    for (Mix_Chunk** chunk : chunks) *chunk = Mix_QuickLoad_RAW(silence, sizeof silence);
}

SDL_Surface* makeSheet(int width, int height, Uint8 fill) {
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    SDL_Palette* palette = assets.screen->format->palette;
    SDL_SetColors(sheet, palette->colors, 0, palette->ncolors);
    fillSheet(sheet, 0, 0, width, height, fill);
    return sheet;
}

void fillSheet(SDL_Surface* sheet, int x, int y, int width, int height, Uint8 index) {
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(width),
                     static_cast<Uint16>(height)};
    SDL_FillRect(sheet, &rect, index);
}

Uint8 screenPixel(int x, int y) { return surfacePixel(assets.screen, x, y); }

void loadRows(const char* const* rows, int rowCount) {
    int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS];
    tilesFromRows(rows, rowCount, tiles);
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) setTile(column, row, tiles[row][column]);
    }
}

void playFrame() { updateRunnerPartOfFrame(); }

void releaseControls() {
    heldInputs = HeldInputs{};
    int32_t previousQuit = controls.previousQuit;
    controls = Controls{};
    controls.previousQuit = previousQuit;
}

SDL_Event keyEvent(Uint8 type, SDLKey key) {
    SDL_Event event = {};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event buttonEvent(Uint8 type, int button, int joystick) {
    SDL_Event event = {};
    event.type = type;
    event.jbutton.type = type;
    event.jbutton.which = static_cast<Uint8>(joystick);
    event.jbutton.button = static_cast<Uint8>(button);
    return event;
}

void setUpPlay(int32_t newLevel, bool keepGrid) {
    Playfield drawn = playfield;
    startNewGame(newLevel);
    if (keepGrid) playfield = drawn;
    playFrameCounter = 0;
    swanFrameCounter = 0;
    flyerFrameCounter = 0;
    releaseControls();
    resetLevel();
    gameState = STATE_PLAYING;
}

std::string sourceDir() { return EGGRUN_SOURCE_DIR; }

// One word for the shell: inside single quotes, each quote closed, escaped and reopened.
static std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string childCommand(const std::string& exe) {
    const char* emulator = std::getenv("EGGRUN_EMULATOR");
    if (emulator == nullptr || emulator[0] == '\0') return shellQuoted(exe);
    return std::string(emulator) + " " + shellQuoted(exe);
}

std::string programCommand(const std::string& name) {
    return childCommand(std::string(EGGRUN_BINARY_DIR) + "/" + name);
}

ChildResult runChild(const std::string& command) {
    ChildResult result = {-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, count);
    int status = pclose(pipe);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}
