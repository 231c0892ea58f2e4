// Shared test set-up.
#include "tests/support.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/platform.h"
#include "shell/states.h"
#include "world/levels.h"
#include "world/pickups.h"
#include "world/playfield.h"
#include "world/pack.h"
#include "world/reset.h"

void openTestScreen() {
    assets.screen = openPlainScreen("");
    SDL_Init(SDL_INIT_VIDEO);
}

void openTestMixer() { openMixer(); }

// The buffer is static so that it outlives this call, and every entry of SOUND_FILES gets a chunk
// over the same bytes.
void loadTestChunks() {
    openTestMixer();
    // Four seconds of the mixer's own 16-bit stereo; the mixer plays it in place, never frees it.
    static Uint8 silence[MIXER_RATE * 2 * MIXER_OUTPUT_CHANNELS * 4];
    for (const SoundFile& file : SOUND_FILES) *file.chunk = Mix_QuickLoad_RAW(silence, sizeof silence);
}

// The sheet copies the screen's palette, so the colour indices filled here are the indices
// screenPixel reads back after a draw; assets.screen must already be open.
SDL_Surface* makeSheet(int width, int height, Uint8 fill) {
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    SDL_Palette* palette = assets.screen->format->palette;
    SDL_SetColors(sheet, palette->colors, 0, palette->ncolors);
    fillSheet(sheet, 0, 0, width, height, fill);
    return sheet;
}

// SDL_FillRect clips the rectangle to the sheet, so a rectangle running past the sheet's edge
// fills only the part inside.
void fillSheet(SDL_Surface* sheet, int x, int y, int width, int height, Uint8 index) {
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(width),
                     static_cast<Uint16>(height)};
    SDL_FillRect(sheet, &rect, index);
}

Uint8 screenPixel(int x, int y) { return surfacePixel(assets.screen, x, y); }

void loadRows(const char* const* rows, int rowCount) {
    int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS];
    tilesFromRows(rows, rowCount, tiles);
    loadTiles(tiles);
}

void playFrame() { updateRunnerPartOfFrame(); }

// Only controls.previousQuit survives the reset, so a quit still held is not taken as a fresh
// press after the controls are released.
void releaseControls() {
    heldInputs = HeldInputs{};
    int32_t previousQuit = controls.previousQuit;
    controls = Controls{};
    controls.previousQuit = previousQuit;
}

// The drawn grid is copied before startNewGame loads the level's layout, so keepGrid can put it
// back; the counters are zeroed and the controls released before resetLevel, and the state is set
// last.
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

std::string eventName(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN: return "+" + std::to_string(event.key.keysym.sym);
    case SDL_KEYUP: return "-" + std::to_string(event.key.keysym.sym);
    case SDL_JOYBUTTONDOWN: return "+j" + std::to_string(event.jbutton.button);
    case SDL_JOYBUTTONUP: return "-j" + std::to_string(event.jbutton.button);
    case SDL_QUIT: return "quit";
    default: return "type " + std::to_string(event.type);
    }
}

// The built-in layouts are put back first, so an empty digest plays them and returns 1. Files that
// are not .pack or fail to load are skipped, and the first pack with a matching digest is played;
// a directory error lands in failed and ends with the test failed.
int playMoviesPack(const Movie& movie) {
    playLayouts(nullptr, 0);
    if (movie.packDigest.empty()) return 1;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + "/levels", failed)) {
        static Pack pack;
        std::string fault;
        if (entry.path().extension() != ".pack" || !loadPack(entry.path().string(), pack, fault)) continue;
        if (packDigest(pack) != movie.packDigest) continue;
        playPack(pack);
        return 1;
    }
    ADD_FAILURE() << "no level pack in levels/ has the digest " << movie.packDigest << " (" << movie.packName << ")";
    return 0;
}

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

// An empty EGGRUN_EMULATOR counts as none; the emulator prefix itself is left unquoted.
std::string childCommand(const std::string& exe) {
    const char* emulator = std::getenv("EGGRUN_EMULATOR");
    if (emulator == nullptr || emulator[0] == '\0') return shellQuoted(exe);
    return std::string(emulator) + " " + shellQuoted(exe);
}

std::string programCommand(const std::string& name) {
    return childCommand(std::string(EGGRUN_BINARY_DIR) + "/" + name);
}

// Standard error joins standard output through 2>&1; the status stays -1 when popen fails or the
// child does not exit normally.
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

// The child resets both signals to their defaults before running sh -c, and _exit(127) ends it if
// execl fails; a failed fork returns -1.
int startChild(const std::string& command) {
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The waits are in tenths of a second: 600 for the shot (a minute) and 100 after SIGTERM (ten
// seconds). The final wait $game makes the game's status the subshell's, which runChild returns.
ChildResult runUntilShotThenEnd(const std::string& command, const std::string& shot) {
    const std::string tenthsForShot = "600", tenthsToEnd = "100";
    // All in a subshell, so that runChild takes the game's output with the rest.
    return runChild("( ( " + command + " ) & game=$!; n=0; "
                    "while [ ! -e " + shellQuoted(shot) + " ] && kill -0 $game 2>/dev/null && [ $n -lt " +
                    tenthsForShot + " ]; do sleep 0.1; n=$((n + 1)); done; "
                    "kill -TERM $game 2>/dev/null; n=0; "
                    "while kill -0 $game 2>/dev/null && [ $n -lt " + tenthsToEnd + " ]; do sleep 0.1; n=$((n + 1)); done; "
                    "kill -KILL $game 2>/dev/null; wait $game )");
}
