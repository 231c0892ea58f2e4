// The recorder writes the movie as the game runs, from what each pass took.
#include "drive/recording.h"

#include <cstdio>
#include <cstring>

#include "drive/demo.h"
#include "drive/movie.h"
#include "files/whole_number.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/version.h"
#include "world/pack.h"

static FILE* recordFile = NULL;
static std::string recordPath;
// A recording in memory: recording while recordingInMemory is 1, the text kept after it ends.
static int32_t recordingInMemory = 0;
static std::string memoryMovie;
static int32_t recordedPasses = 0;
static int32_t eventsWritten = 0;
static int32_t recordFailed = 0;
// The record as the previous pass left it, to know what a re-handled record would do.
static SDL_Event previousRecord;
// How the run stood after the last pass that the player's game, not the demo, ran: while the
// demo plays, the title it saved stands for the run, as it does once the demo gives it back.
static MovieEnd standing;

// Writes text and flushes; the first failure is reported once and ends the recording.
static void writeRecord(const std::string& text) {
    if (recordingInMemory) {
        memoryMovie += text;
        return;
    }
    if (recordFile == NULL || recordFailed) return;
    if (std::fwrite(text.data(), 1, text.size(), recordFile) != text.size() || std::fflush(recordFile) != 0) {
        recordFailed = 1;
        std::fprintf(stderr, "eggrun: writing the recording %s failed; it stops here\n", recordPath.c_str());
    }
}

// The header of a recording: the two lines that name the game and say how to replay it, the
// practice line of a practice run, and the pack line of a run on a level pack.
static std::string recordingHeader(int32_t practice) {
    std::string header = std::string("# eggrun ") + GAME_VERSION +
                         " input movie: PASS TYPE CODE for each event the game took\n"
                         "# replay it with: eggrun --replay FILE, or eggrun-sim --events FILE\n";
    if (practice >= 0) header += moviePracticeLine(practice) + "\n";
    // A run on a level pack replays only on that pack.
    const Pack* pack = packInPlay();
    if (pack != NULL) header += moviePackLine(packDigest(*pack), pack->name) + "\n";
    return header;
}

// Puts the recorder at the start of a run and writes the header.
static void beginRecording() {
    recordedPasses = 0;
    eventsWritten = 0;
    recordFailed = 0;
    std::memset(&previousRecord, 0, sizeof previousRecord);
    MovieEnd start = {0, gameState, level, lives, score, playFrameCounter};
    standing = start;
    writeRecord(recordingHeader(-1));
}

int startRecording(const std::string& path, std::string& error) {
    recordFile = std::fopen(path.c_str(), "wb");
    if (recordFile == NULL) {
        error = "cannot write the recording " + path;
        return 0;
    }
    recordPath = path;
    recordingInMemory = 0;
    beginRecording();
    return 1;
}

void startRecordingInMemory() {
    recordingInMemory = 1;
    memoryMovie.clear();
    beginRecording();
}

static int isVolumePress(const SDL_Event& event) {
    return event.type == SDL_JOYBUTTONDOWN &&
           (event.jbutton.button == BUTTON_VOLUME_UP || event.jbutton.button == BUTTON_VOLUME_DOWN);
}

void recordPass() {
    if (recordFile == NULL && !recordingInMemory) return;
    int32_t pass = recordedPasses;
    recordedPasses += 1;
    if (passTookEvent && !demoRunning()) {
        MovieEvent taken = {pass, frameEvent};
        Uint8 type = frameEvent.type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_JOYBUTTONDOWN || type == SDL_JOYBUTTONUP) {
            writeRecord(movieLine(taken) + "\n");
            eventsWritten += 1;
        } else if (isVolumePress(previousRecord)) {
            // Any other event (the mouse, the window) does nothing itself, but it takes the
            // record's place and so ends a held volume button's stepping. A key that no control
            // reads does the same in a movie.
            writeRecord(wholeNumberText(pass) + " keyup 0\n");
        }
    }
    previousRecord = frameEvent;
    standing.passes = recordedPasses;
    if (!demoRunning()) {
        MovieEnd now = {recordedPasses, gameState, level, lives, score, playFrameCounter};
        standing = now;
    }
}

int finishRecording(std::string& error) {
    MovieEnd end = {recordedPasses, gameState, level, lives, score, playFrameCounter};
    if (recordingInMemory) {
        writeRecord(movieEndLine(end) + "\n");
        recordingInMemory = 0;
        return 1;
    }
    if (recordFile == NULL) return 1;
    writeRecord(movieEndLine(end) + "\n");
    int closed = std::fclose(recordFile) == 0;
    recordFile = NULL;
    if (recordFailed || !closed) {
        error = "the recording " + recordPath + " is incomplete: it could not all be written";
        return 0;
    }
    return 1;
}

std::string recordedMovie() {
    if (!recordingInMemory) return memoryMovie;
    return memoryMovie + movieEndLine(standing) + "\n";
}

int32_t recordedEvents() { return eventsWritten; }

int recordPracticeLevel(int32_t practice) {
    if (recordFile == NULL && !recordingInMemory) return 1;
    if (eventsWritten > 0) return 0;
    // Nothing but the header is written yet: it is written again with the practice line.
    if (recordingInMemory) {
        memoryMovie = recordingHeader(practice);
        return 1;
    }
    if (recordFailed) return 1;
    std::fclose(recordFile);
    recordFile = std::fopen(recordPath.c_str(), "wb");
    if (recordFile == NULL) {
        recordFailed = 1;
        std::fprintf(stderr, "eggrun: writing the recording %s failed; it stops here\n", recordPath.c_str());
        return 1;
    }
    writeRecord(recordingHeader(practice));
    return 1;
}
