// The game in a web page. Without arguments it plays: keys, pads and the page's buttons steer,
// the canvas shows every flip, the mixer sounds through Web Audio, and the run is recorded in
// memory as eggrun --record records it. With --replay FILE it replays a movie as eggrun
// --replay does (the real clock, with sound, keys only watched for ESC). With --events FILE it
// plays the movie exactly as the headless runner does (virtual clock, scripted events, no
// sound), shown at the game's pace or, with --fast, at full speed. Both replays hand the page
// the state line after the last pass. With --levels FILE every mode plays a level pack's
// layouts, which the page has proven sound first (web/editor/prover.js); a movie that names
// another pack, or names one when none is given, is refused. With --practice N (or a choice on
// the title, web/options.js) every new game starts at the 0-based level N, the recording says so
// in its header and no best score is kept; a practice run's movie replays its games from there.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "actors/runner.h"
#include "drive/best_score.h"
#include "drive/clock.h"
#include "drive/demo.h"
#include "drive/dump.h"
#include "drive/headless.h"
#include "drive/input.h"
#include "drive/movie.h"
#include "drive/program.h"
#include "drive/recording.h"
#include "files/whole_number.h"
#include "shell/assets.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "shell/states.h"
#include "web/page.h"
#include "world/levels.h"
#include "world/pack.h"

struct ReplayOptions {
    std::string replayPath;  // --replay: as the desktop's replay
    std::string moviePath;   // --events: as the headless runner
    std::string packPath;    // --levels: the level pack in play
    int32_t startLevel = 0;  // in play, the level TAB starts at
    int startLevelGiven = 0;
    int32_t practice = -1;   // in play, --practice: the level every new game starts at
    int32_t passes = 100000;
    int fast = 0;
};

// The best score's file in the page's memory; the page fills it from local storage.
static const char PAGE_BEST_SCORE_FILE[] = "/best-score";

// A full-speed replay gives the page back this often, so that it stays responsive.
static const int32_t FAST_PASSES_PER_YIELD = 500;

// Starts the game as the page shows it in play: SDL's dummy display, whose flips paint the
// canvas, with sound, and the page's sleeps. Returns 1, or 0 once the page is told it failed.
static int startPageGame() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform.delay = pageDelay;
    platform.getTicks = pageTicks;
    StartupOptions options = {"", 1};
    if (startUp(options) != 0) {
        reportError("the game could not start");
        return 0;
    }
    resetFrameLoop();
    return 1;
}

// Reads a movie the page hands over and makes sure it may play with the layouts in play.
// Returns 1, or 0 once the page is told why not.
static int readPageMovie(const std::string& path, Movie& movie) {
    std::string error;
    if (!loadMovie(path, movie, error)) {
        reportError(("the movie does not play: " + error).c_str());
        return 0;
    }
    std::string packFault = moviePackFault(movie);
    if (!packFault.empty()) {
        reportError(("the movie does not play: " + packFault).c_str());
        return 0;
    }
    return 1;
}

// The level new games start at when no practice is chosen (a layout tried from the editor
// starts at its own).
static int32_t playStartLevel = 0;
// 1 while the page plays (no replay): only then may the player choose practice.
static int pagePlaying = 0;

// Makes the run a practice run of the 0-based level (-1: none): new games start there, no best
// score is kept and the page labels the screen. The recording must say so first.
static void usePractice(int32_t practice) {
    newGameLevel = practice >= 0 ? practice : playStartLevel;
    holdBestScore(practice >= 0);
    reportPractice(practice, layoutsInPlay());
}

static int playGame(int32_t startLevel, int32_t practice) {
    // The page puts the best score from its local storage into this file before the game
    // starts; the game reads and writes it by its own rules, and the page keeps what it wrote.
    useBestScoreFile(PAGE_BEST_SCORE_FILE);
    startRecordingInMemory();
    if (!startPageGame()) return 1;
    playStartLevel = startLevel;
    // A practice level the page cannot play (another pack's) is left out.
    if (practice >= layoutsInPlay()) practice = -1;
    if (practice >= 0) recordPracticeLevel(practice);
    usePractice(practice);
    pagePlaying = 1;
    usePlayerInput(pagePollEvent);
    // As on the desktop: after 20 seconds on the title with no key, the demo plays.
    enableDemo();
    int32_t keptBest = bestScore;
    while (!loopDone) {
        int32_t pass = programPasses();
        runProgramPass();
        reportPass(pass, gameState, runner.x, runner.y, demoRunning());
        if (bestScore != keptBest) keepBestScoreInPage(PAGE_BEST_SCORE_FILE);
        keptBest = bestScore;
    }
    // Blacks the screen, finishes the recording and frees everything; there is no menu program
    // to hand over to here.
    endProgram("eggrun");
    if (bestScore != keptBest) keepBestScoreInPage(PAGE_BEST_SCORE_FILE);
    reportEnded("quit");
    return 0;
}

// A movie replayed as the desktop's --replay does: a fresh program with sound, at the game's
// own pace, neither reading nor writing the best score; the player's keys do nothing but ESC,
// which ends it, and a recording stops where the recorded run stopped.
static int watchMovie(const std::string& path) {
    Movie movie;
    if (!readPageMovie(path, movie)) return 2;
    if (!movie.warning.empty()) reportWarning(movie.warning.c_str());
    if (!startPageGame()) return 1;
    // A practice run's games all start at its level.
    if (movie.practiceLevel >= 0) {
        newGameLevel = movie.practiceLevel;
        reportPractice(movie.practiceLevel, layoutsInPlay());
    }
    useMovieInput(movie.events, WATCH_ESCAPE, movie.ended ? movie.end.passes : -1, pagePollEvent);
    int32_t lastPass = -1;
    while (!loopDone && !inputStopped()) {
        lastPass = programPasses();
        runProgramPass();
        reportPass(lastPass, gameState, runner.x, runner.y, 0);
    }
    std::string line = lastPass >= 0 ? stateLine(lastPass) : std::string();
    int32_t passesRun = programPasses();
    endProgram("eggrun");
    reportReplayDone(passesRun, line.c_str());
    return 0;
}

static int runHeadlessReplay(const ReplayOptions& options) {
    Movie movie;
    if (!readPageMovie(options.moviePath, movie)) return 2;
    paintEveryFlip = !options.fast;
    // As in the headless runner: a practice run's games start at its level, which a start level
    // given must agree with.
    int32_t startLevel = options.startLevel;
    if (movie.practiceLevel >= 0) {
        if (options.startLevelGiven && options.startLevel != movie.practiceLevel) {
            reportError(("the movie is a practice run of level " + wholeNumberText(movie.practiceLevel) +
                         "; the start level " + wholeNumberText(options.startLevel) + " disagrees")
                            .c_str());
            return 2;
        }
        startLevel = movie.practiceLevel;
        reportPractice(movie.practiceLevel, layoutsInPlay());
    }
    if (startHeadless("", startLevel, movie.events) != 0) {
        reportError("the game could not start");
        return 1;
    }
    int32_t lastPass = -1;
    while (programPasses() < options.passes && !loopDone) {
        Uint32 before = virtualClockNow();
        lastPass = programPasses();
        runHeadlessPass();
        reportPass(lastPass, gameState, runner.x, runner.y, 0);
        if (!options.fast) {
            // The pass's virtual sleeps, taken in real time: captions stay up as long as in play.
            emscripten_sleep(virtualClockNow() - before);
        } else if (programPasses() % FAST_PASSES_PER_YIELD == 0) {
            emscripten_sleep(0);
        }
    }
    paintScreen();
    std::string line = lastPass >= 0 ? stateLine(lastPass) : std::string();
    reportReplayDone(programPasses(), line.c_str());
    stopHeadless();
    return 0;
}

// The page checks what it passes; a bad argument here is the page's own fault.
static int parseArguments(int argc, char** argv, ReplayOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--fast") {
            options.fast = 1;
            continue;
        }
        if (i + 1 >= argc) return 0;
        const char* value = argv[++i];
        if (option == "--replay") {
            options.replayPath = value;
        } else if (option == "--events") {
            options.moviePath = value;
        } else if (option == "--levels") {
            options.packPath = value;
        } else if (option == "--start-level") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.startLevel)) return 0;
            options.startLevelGiven = 1;
        } else if (option == "--practice") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.practice)) return 0;
        } else if (option == "--passes") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.passes)) return 0;
        } else {
            return 0;
        }
    }
    return 1;
}

// Puts the page's level pack in play, or says why it cannot be read.
static int usePack(const std::string& path) {
    static Pack pack;
    std::string fault;
    if (!loadPack(path, pack, fault)) {
        reportError(("the level pack does not read: " + fault).c_str());
        return 0;
    }
    playPack(pack);
    return 1;
}

extern "C" {

// The page's practice chooser, on the title: the 0-based level new games start at, -1 for none.
// Returns 1 when taken; 0 when the recording already holds events (its practice line stands
// before the first); -1 when the title is not showing (a game or the demo plays) or the level
// is not one of the layouts in play.
EMSCRIPTEN_KEEPALIVE int pageChoosePractice(int level) {
    if (!pagePlaying || loopDone || gameState != STATE_TITLE || demoRunning()) return -1;
    if (level < -1 || level >= layoutsInPlay()) return -1;
    if (!recordPracticeLevel(level)) return 0;
    usePractice(level);
    return 1;
}

}  // extern "C"

int main(int argc, char** argv) {
    ReplayOptions options;
    if (!parseArguments(argc, argv, options) ||
        (!options.moviePath.empty() && !options.replayPath.empty())) {
        reportError("the page started the game with arguments it does not take");
        return 2;
    }
    if (!options.packPath.empty() && !usePack(options.packPath)) return 2;
    if (options.moviePath.empty() && options.replayPath.empty()) return playGame(options.startLevel, options.practice);
    if (!options.replayPath.empty()) return watchMovie(options.replayPath);
    return runHeadlessReplay(options);
}
