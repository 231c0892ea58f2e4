// The recorder writes the movie as the game runs, from what each pass took.
#include "drive/recording.h"

#include <cstdio>

#include "drive/demo.h"
#include "drive/movie.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/version.h"
#include "world/pack.h"

static FILE* recordFile = nullptr;
static std::string recordPath;
static int32_t recordedPasses = 0;
static int32_t recordFailed = 0;
// The record as the previous pass left it, to know what a re-handled record would do.
static SDL_Event previousRecord;

// Writes text and flushes; the first failure is reported once and ends the recording.
static void writeRecord(const std::string& text) {
    if (recordFile == nullptr || recordFailed) return;
    if (std::fwrite(text.data(), 1, text.size(), recordFile) != text.size() || std::fflush(recordFile) != 0) {
        recordFailed = 1;
        std::fprintf(stderr, "eggrun: writing the recording %s failed; it stops here\n", recordPath.c_str());
    }
}

int startRecording(const std::string& path, std::string& error) {
    recordFile = std::fopen(path.c_str(), "wb");
    if (recordFile == nullptr) {
        error = "cannot write the recording " + path;
        return 0;
    }
    recordPath = path;
    recordedPasses = 0;
    recordFailed = 0;
    previousRecord = SDL_Event{};
    writeRecord(std::string("# eggrun ") + GAME_VERSION + " input movie: PASS TYPE CODE for each event the game took\n"
                "# replay it with: eggrun --replay FILE, or eggrun-sim --events FILE\n");
    // A run on a level pack replays only on that pack.
    const Pack* pack = packInPlay();
    if (pack != nullptr) writeRecord(moviePackLine(packDigest(*pack), pack->name) + "\n");
    return 1;
}

static int isVolumePress(const SDL_Event& event) {
    return event.type == SDL_JOYBUTTONDOWN &&
           (event.jbutton.button == BUTTON_VOLUME_UP || event.jbutton.button == BUTTON_VOLUME_DOWN);
}

void recordPass() {
    if (recordFile == nullptr) return;
    int32_t pass = recordedPasses;
    recordedPasses += 1;
    if (passTookEvent && !demoRunning()) {
        MovieEvent taken = {pass, frameEvent};
        Uint8 type = frameEvent.type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_JOYBUTTONDOWN || type == SDL_JOYBUTTONUP) {
            writeRecord(movieLine(taken) + "\n");
        } else if (isVolumePress(previousRecord)) {
            // Any other event (the mouse, the window) does nothing itself, but it takes the
            // record's place and so ends a held volume button's stepping. A key that no control
            // reads does the same in a movie.
            writeRecord(std::to_string(pass) + " keyup 0\n");
        }
    }
    previousRecord = frameEvent;
}

int finishRecording(std::string& error) {
    if (recordFile == nullptr) return 1;
    MovieEnd end = {recordedPasses, gameState, level, lives, score, playFrameCounter};
    writeRecord(movieEndLine(end) + "\n");
    int closed = std::fclose(recordFile) == 0;
    recordFile = nullptr;
    if (recordFailed || !closed) {
        error = "the recording " + recordPath + " is incomplete: it could not all be written";
        return 0;
    }
    return 1;
}
