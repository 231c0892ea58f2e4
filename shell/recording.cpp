// The recorder writes the movie as the game runs; the replay feeds a movie to the frame loop
// through the event seam while the real keyboard only listens for ESC.
#include "shell/recording.h"

#include <cstdio>

#include "shell/controls.h"
#include "shell/demo.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "shell/present.h"
#include "shell/version.h"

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

int32_t replayStopped = 0;
static std::vector<MovieEvent> replayEvents;
static size_t nextReplayEvent = 0;
static int32_t replayPass = 0;
static int32_t replayEndPasses = -1;
static int (*realPollEvent)(SDL_Event* event) = nullptr;
static int (*moviePollEvent)(SDL_Event* event) = nullptr;

// The real keyboard and buttons are read and dropped; only ESC and the window's close count.
// The frame loop gets the movie's events.
static int replayPollEvent(SDL_Event* event) {
    SDL_Event real;
    while (realPollEvent(&real)) {
        // The window's own keys still switch full screen during a replay.
        if (takeWindowKey(real)) continue;
        if (real.type == SDL_QUIT || (real.type == SDL_KEYDOWN && real.key.keysym.sym == SDLK_ESCAPE)) {
            replayStopped = 1;
        }
    }
    return moviePollEvent(event);
}

void startReplay(const std::vector<MovieEvent>& events, int32_t endPasses) {
    replayEvents = events;
    nextReplayEvent = 0;
    replayPass = 0;
    replayEndPasses = endPasses;
    replayStopped = 0;
    realPollEvent = platform.pollEvent;
    useScriptedEvents();
    moviePollEvent = platform.pollEvent;
    platform.pollEvent = replayPollEvent;
    eventsFromMovie = 1;
}

void queueReplayPass() {
    if (replayEndPasses >= 0 && replayPass >= replayEndPasses) {
        replayStopped = 1;
        return;
    }
    SDL_Event event;
    while (takeMovieEvent(replayEvents, nextReplayEvent, replayPass, event)) queueScriptedEvent(event);
    ++replayPass;
}
