// Fuzzes the frame loop: the input's bytes become a short game of key and button events,
// played from program start through the game's own passes with the rules checked after each.
//
// Byte 0 is the level a new game starts at. Then every pair of bytes (a, b) is one event:
// a / 8 passes after the one before, of the kind a % 8 says, with b as its code:
//   0, 1  key down, up: key code b          2, 3  button down, up: button b (0 to 255)
//   4, 5  key down, up: one of the game's keys, b % 7
//   6     button b % 19, down when b < 128, else up
//   7     an event of type b that the game has no use for, or does
// A game is started by a start press at pass 0 so that every input plays.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "drive/clock.h"
#include "drive/headless.h"
#include "drive/input.h"
#include "drive/program.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/save.h"
#include "shell/states.h"
#include "tools/soak/invariants.h"
#include "tools/soak/plain_pictures.h"

static const int32_t MOST_PASSES = 3000;
static const int32_t PASSES_AFTER_LAST_EVENT = 60;
static const int32_t KINDS = 8;

static SDL_Event eventFor(uint8_t kind, uint8_t code) {
    switch (kind) {
    case 0: return keyEvent(SDL_KEYDOWN, static_cast<SDLKey>(code));
    case 1: return keyEvent(SDL_KEYUP, static_cast<SDLKey>(code));
    case 2: return buttonEvent(SDL_JOYBUTTONDOWN, code);
    case 3: return buttonEvent(SDL_JOYBUTTONUP, code);
    case 4: return keyEvent(SDL_KEYDOWN, gameKey(code % GAME_KEY_COUNT));
    case 5: return keyEvent(SDL_KEYUP, gameKey(code % GAME_KEY_COUNT));
    case 6: return buttonEvent(code < 128 ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, code % BUTTON_COUNT);
    default: {
        SDL_Event event = {};
        event.type = code;
        return event;
    }
    }
}

// The game starts up once, from the repository's pictures when it has them, else from plain
// stand-ins that are deleted again once loaded.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string root = EGGRUN_SOURCE_DIR;
    std::string plain;
    if (access((root + "/" + SHEET_FILES[0].path).c_str(), R_OK) != 0) {
        char pattern[] = "/tmp/eggrun-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr || writePlainPictures(made) != 0) std::abort();
        plain = made;
        root = plain;
    }
    if (startHeadless(root.c_str(), 0, {}) != 0) std::abort();
    if (!plain.empty()) removePlainPictures(plain);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<MovieEvent> events;
    events.push_back(MovieEvent{0, keyEvent(SDL_KEYDOWN, SDLK_TAB)});
    events.push_back(MovieEvent{1, keyEvent(SDL_KEYUP, SDLK_TAB)});
    int32_t pass = 1;
    for (size_t i = 1; i + 1 < size && pass < MOST_PASSES; i += 2) {
        pass += data[i] / KINDS;
        events.push_back(MovieEvent{pass, eventFor(data[i] % KINDS, data[i + 1])});
    }
    int32_t last = pass + PASSES_AFTER_LAST_EVENT;
    if (last > MOST_PASSES) last = MOST_PASSES;

    resetProgram();
    useVirtualClock();
    useMovieInput(events, WATCH_NOTHING, -1, takeSdlEvent);
    newGameLevel = data[0];
    PassState before = takePassState();
    for (int32_t thisPass = 0; thisPass < last && !loopDone; ++thisPass) {
        runProgramPass();
        PassState after = takePassState();
        std::string fault = checkPass(before, after, newGameLevel);
        if (!fault.empty()) {
            std::fprintf(stderr, "eggrun-fuzz-frames: pass %d: %s\n  before: %s\n  after:  %s\n", thisPass,
                         fault.c_str(), snapshotSummary(before).c_str(), snapshotSummary(after).c_str());
            std::abort();
        }
        before = after;
    }
    return 0;
}
