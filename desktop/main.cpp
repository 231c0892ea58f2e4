// The desktop game's entry point: read the command line, set up the window, the pads and the
// player's folders, start up, run the program until the title screen quits, end.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/events.h"
#include "desktop/folders.h"
#include "desktop/front.h"
#include "desktop/gamepad.h"
#include "desktop/pace.h"
#include "desktop/report.h"
#include "desktop/window.h"
#include "drive/best_score.h"
#include "drive/command_line.h"
#include "drive/demo.h"
#include "drive/input.h"
#include "drive/movie.h"
#include "drive/program.h"
#include "drive/recording.h"
#include "drive/shots.h"
#include "files/whole_number.h"
#include "gate/pack_gate.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "world/pack.h"

// What the command line sets.
struct GameOptions {
    WindowOptions window;
    std::string recordPath;  // --record: write the run as a movie
    std::string replayPath;  // --replay: play a movie instead of the keyboard
    std::string packPath;    // --levels: play a level pack's layouts
    std::vector<ScreenShot> shots;
    int32_t pace;            // --pace: per cent of the game's pace; 0 for the kept setting
};

// The best score's file, in the player's data folder; a level pack's has the pack's digest
// after a dash, so that every pack keeps its own.
static const char BEST_SCORE_FILE[] = "best-score";
// The player's own pad layout, in the settings folder.
static const char PAD_MAPPING_FILE[] = "gamepad.txt";

static const char USAGE[] =
    "usage: eggrun [--scale N] [--fullscreen] [--levels PACK] [--record FILE] [--replay FILE]\n"
    "              [--shot P:FILE]... [--pace 100|75|50]\n"
    "  --scale N       show the 320x240 screen N times as large (1 to 20; default: the largest\n"
    "                  that fits the desktop)\n"
    "  --fullscreen    start full screen; F11 or Alt+Enter switches while playing\n"
    "  --levels PACK   play the layouts of the level pack PACK, once it is checked and proven\n"
    "                  playable (an unsound pack is refused with every breach, status 1)\n"
    "  --record FILE   write the whole run as an input movie to FILE while playing\n"
    "  --replay FILE   play the movie FILE in the window; ESC ends it\n"
    "  --shot P:FILE   after pass P, save the screen to FILE as a BMP (may be given many times)\n"
    "  --pace N        play at N per cent of the game's pace: 100, 75 or 50 (kept for later runs);\n"
    "                  only the time between frames changes, never the game or its recordings\n"
    "keys: arrows move, SPACE jumps, TAB or Enter starts, ESC quits, P or Pause pauses,\n"
    "  = and - the volume, M mutes; on the title K changes the keys, L chooses a practice level\n";

static const char* const FLAGS[] = {"--fullscreen", nullptr};
static const char* const VALUED[] = {"--scale", "--levels", "--record", "--replay", "--shot", "--pace", nullptr};

// Reads the command line into options. Returns 1, or 0 after saying what is wrong.
static int parseGameOptions(int argc, char** argv, GameOptions& options) {
    CommandLine line = readCommandLine(argc, argv, "eggrun", USAGE, FLAGS, VALUED);
    std::string option, value;
    int read;
    while ((read = nextOption(line, option, value)) > 0) {
        if (option == "--fullscreen") {
            options.window.fullscreen = 1;
        } else if (option == "--scale") {
            if (!readWholeNumber(value, 1, MAX_WINDOW_SCALE, options.window.scale)) {
                return refuseCommandLine(line, "--scale needs a whole number from 1 to " + std::to_string(MAX_WINDOW_SCALE));
            }
        } else if (option == "--levels") {
            options.packPath = value;
        } else if (option == "--record") {
            options.recordPath = value;
        } else if (option == "--replay") {
            options.replayPath = value;
        } else if (option == "--pace") {
            if (!readWholeNumber(value, 1, PACE_FULL, options.pace) || !paceAllowed(options.pace)) {
                return refuseCommandLine(line, "--pace needs 100, 75 or 50, not " + value);
            }
        } else {
            ScreenShot shot;
            if (!parseScreenShot(value.c_str(), shot)) return refuseCommandLine(line, "--shot needs PASS:FILE, not " + value);
            options.shots.push_back(shot);
        }
    }
    return read == 0;
}

// The desktop's own set-up: the window, the pads, where the game's files and the best score
// live. Returns 1, or 0 after saying which folders were searched for the game's files.
static int setUpDesktop(const GameOptions& options, std::string& gameFiles) {
    useDesktopWindow(options.window);
    useDesktopGamepads();
    std::string settings = playerFolder("XDG_CONFIG_HOME", ".config");
    resetFrontEnd(settings);
    loadActionKeys();
    std::string lookedIn;
    if (!findGameFiles(gameFiles, lookedIn)) {
        std::fprintf(stderr, "eggrun: cannot find the game's pictures and sounds (graphics/start.bmp); looked in %s\n",
                     lookedIn.c_str());
        return 0;
    }
    // A replay is someone else's game: it neither reads nor writes the player's best score.
    if (!options.replayPath.empty()) return 1;
    std::string data = playerFolder("XDG_DATA_HOME", ".local/share");
    if (data.empty()) {
        std::fprintf(stderr, "eggrun: no HOME or XDG_DATA_HOME: the best score is not kept\n");
    } else {
        const Pack* pack = packInPlay();
        useBestScoreFile(data + "/" + BEST_SCORE_FILE + (pack != nullptr ? "-" + packDigest(*pack) : ""));
    }
    return 1;
}

int main(int argc, char** argv) {
    GameOptions options = {{0, 0}, "", "", "", {}, 0};
    if (!parseGameOptions(argc, argv, options)) return 2;
    Movie replay;
    if (!loadProgramMovie("eggrun", options.replayPath, replay)) return 2;
    std::string error;
    // A pack is proven before the window opens; the window then bears its name.
    static Pack pack;
    int32_t gate = playPackAndMovie("eggrun", options.packPath, pack, replay, options.replayPath);
    if (gate != 0) return gate;
    if (packInPlay() != nullptr) setWindowTitle("eggrun: " + pack.name);
    std::string gameFiles;
    if (!setUpDesktop(options, gameFiles)) return 1;
    if (!options.recordPath.empty() && !startRecording(options.recordPath, error)) {
        std::fprintf(stderr, "eggrun: %s\n", error.c_str());
        return 2;
    }

    StartupOptions startup = {gameFiles.c_str(), 1};
    if (startUp(startup) != 0) {
        finishRecording(error);
        return 1;
    }
    resetFrameLoop();
    std::string settings = playerFolder("XDG_CONFIG_HOME", ".config");
    // The pad's defaults follow the pad SDL found; the player's own layout goes over them.
    choosePadDefaults(settings.empty() ? "" : settings + "/" + PAD_MAPPING_FILE);
    FrontSettings kept = readFrontSettings();
    if (options.pace != 0) kept.pace = options.pace;
    usePacedClock(kept.pace);
    setFrontMuted(kept.muted);
    // A replay is someone else's game: it plays at the game's own volume and leaves the
    // player's alone.
    if (options.replayPath.empty()) changeVolume(kept.volume - masterVolume);
    if (replay.practiceLevel >= 0) setPracticeLevel(replay.practiceLevel);
    reportDeviceStart();
    if (!options.replayPath.empty()) {
        // A movie the game recorded says how many passes the run had; others play until the
        // loop ends.
        useMovieInput(replay.events, WATCH_ESCAPE, replay.ended ? replay.end.passes : -1, takeDesktopEvent);
    } else {
        usePlayerInput(takeDesktopEvent);
        enableDemo();
    }
    int status = 0;
    while (!loopDone && !inputStopped()) {
        // A paused game, the keys screen and the practice chooser run no pass.
        if (frontMode() != FRONT_PLAY) {
            waitInFront();
            continue;
        }
        int32_t pass = programPasses();
        runProgramPass();
        if (!saveScreenShots(options.shots, pass, "eggrun")) status = 1;
    }
    if (options.replayPath.empty()) kept.volume = masterVolume;
    kept.muted = frontMuted();
    keepFrontSettings(kept);
    reportDeviceEnd(programPasses());
    if (endProgram("eggrun") != 0) status = 1;
    return status;
}
