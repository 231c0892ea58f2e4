// eggrun-soak: plays the game at random through its own frame loop on the virtual clock for
// as many frames as asked, checking the rules after every pass. The frames are split into
// program runs, each a child process that starts like the game itself (every global at its
// start value) with its own start level, so that a failing run replays exactly through
// eggrun-sim from its input movie.
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drive/command_line.h"
#include "drive/dump.h"
#include "drive/headless.h"
#include "drive/input.h"
#include "drive/movie.h"
#include "drive/program.h"
#include "files/folders.h"
#include "files/whole_number.h"
#include "shell/game.h"
#include "tools/soak/invariants.h"
#include "tools/soak/plain_pictures.h"
#include "tools/soak/player.h"

// Start levels run through the first four cycles of eight: caged flyer with four swan slots,
// free flyer without swans, both, and both with all eight slots. Later levels repeat the last.
static const int32_t START_LEVELS = 32;
// The keenest player makes for an egg this often in a hundred new moves.
static const int32_t MOST_SKILL = 95;
// Passes a run may take to quit to the title and leave once its frames are played.
static const int32_t MOST_LEAVING_PASSES = 2000;

struct Options {
    int64_t frames = 1000000;
    int32_t seed = 1;
    int32_t runFrames = 5000;
    std::string assetRoot = ".";
    std::string outDir = ".";
    int plainPictures = 0;
    int keepMovies = 0;
};

// What a run did, handed back to the parent through a pipe.
struct RunStats {
    int64_t passes;
    int32_t games;
    int32_t levelsDone;
    int32_t livesLost;
    int32_t highestLevel;
    int32_t highestScore;
};

static const char USAGE[] =
    "usage: eggrun-soak [--frames N] [--seed S] [--run-frames N] [--assets DIR] [--out DIR]\n"
    "                   [--plain-pictures] [--keep-movies]\n"
    "  --frames N        frames to play in all (default 1000000)\n"
    "  --seed S          the seed of every choice (default 1)\n"
    "  --run-frames N    frames per program run, each with its own start level (default 5000)\n"
    "  --assets DIR      the folder holding graphics/ (default .)\n"
    "  --out DIR         where a failing run's input movie is written (default .)\n"
    "  --plain-pictures  draw with plain stand-in sheets instead of graphics/\n"
    "  --keep-movies     keep every run's movie, ending with its final state line\n";

static const char* const FLAGS[] = {"--plain-pictures", "--keep-movies", nullptr};
static const char* const VALUED[] = {"--frames", "--seed", "--run-frames", "--assets", "--out", nullptr};

static int parseOptions(int argc, char** argv, Options& options) {
    CommandLine line = readCommandLine(argc, argv, "eggrun-soak", USAGE, FLAGS, VALUED);
    std::string option, value;
    int read;
    while ((read = nextOption(line, option, value)) > 0) {
        int32_t frames = 0;
        if (option == "--plain-pictures") {
            options.plainPictures = 1;
        } else if (option == "--keep-movies") {
            options.keepMovies = 1;
        } else if (option == "--frames") {
            if (!readWholeNumber(value, 1, INT32_MAX, frames)) return refuseCommandLine(line, "--frames needs a whole number from 1, not " + value);
            options.frames = frames;
        } else if (option == "--seed") {
            if (!readWholeNumber(value, 0, INT32_MAX, options.seed)) return refuseCommandLine(line, "--seed needs a whole number, not " + value);
        } else if (option == "--run-frames") {
            if (!readWholeNumber(value, 1, INT32_MAX - MOST_LEAVING_PASSES, options.runFrames)) {
                return refuseCommandLine(line, "--run-frames needs a whole number from 1, not " + value);
            }
        } else if (option == "--assets") {
            options.assetRoot = value;
        } else {
            options.outDir = value;
        }
    }
    return read == 0;
}

static std::string moviePath(const Options& options, int32_t run) {
    return options.outDir + "/soak-" + std::to_string(options.seed) + "-" + std::to_string(run) + ".movie";
}

static std::string replayCommand(const Options& options, int32_t run, int32_t startLevel, int32_t passes) {
    return "eggrun-sim --assets " + options.assetRoot + " --start-level " + std::to_string(startLevel) +
           " --events " + moviePath(options, run) + " --passes " + std::to_string(passes) + " --dump -";
}

// Written with plain write calls, line by line, so that the movie is on disk up to the last
// event even when the run dies.
static void writeLine(int file, const std::string& line) {
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(file, text.data() + done, text.size() - done);
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

static void countPass(const PassState& before, const PassState& after, RunStats& stats) {
    stats.passes += 1;
    if (before.state == STATE_TITLE && after.state == STATE_GET_READY) stats.games += 1;
    if (before.state == STATE_LEVEL_DONE && after.state == STATE_LEVEL_START) stats.levelsDone += 1;
    if (before.state == STATE_LIFE_LOST) stats.livesLost += 1;
    if (after.level > stats.highestLevel) stats.highestLevel = after.level;
    if (after.score > stats.highestScore) stats.highestScore = after.score;
}

// One program run, in a child process: plays `frames` passes, then quits from the title.
// Returns 0, 1 when a rule broke, 2 when the game could not start.
static int playRun(const Options& options, int32_t run, int32_t startLevel, int32_t frames, RunStats& stats) {
    std::string movie = moviePath(options, run);
    int file = open(movie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) {
        std::fprintf(stderr, "eggrun-soak: cannot write %s: %s\n", movie.c_str(), std::strerror(errno));
        return 2;
    }
    writeLine(file, "# eggrun-soak --seed " + std::to_string(options.seed) + ", run " + std::to_string(run) +
                        ", start level " + std::to_string(startLevel));
    if (startHeadless(options.assetRoot.c_str(), startLevel, {}) != 0) {
        close(file);
        return 2;
    }
    Player player;
    // Every (seed, run) pair gets a player of its own, from clumsy to keen.
    startPlayer(player, (static_cast<uint64_t>(options.seed) << 32) + static_cast<uint64_t>(run), 0);
    player.skill = static_cast<int32_t>(playerRandom(player) % (MOST_SKILL + 1));
    PassState before = takePassState();
    int status = 0;
    while (!loopDone) {
        int32_t pass = programPasses();
        if (pass >= frames) playerLeave(player);
        if (pass >= frames + MOST_LEAVING_PASSES) {
            std::fprintf(stderr, "eggrun-soak: run %d could not quit from the title in %d passes\n", run,
                         MOST_LEAVING_PASSES);
            status = 1;
            break;
        }
        SDL_Event event;
        if (playerEvent(player, pass, event)) {
            // The player's event goes to the back of the waiting line, as a movie's for this
            // pass would.
            queueScriptedEvent(event);
            writeLine(file, movieLine(MovieEvent{pass, event}));
        }
        runHeadlessPass();
        PassState after = takePassState();
        std::string fault = checkPass(before, after, startLevel);
        countPass(before, after, stats);
        if (!fault.empty()) {
            std::fprintf(stderr,
                         "eggrun-soak: rule broken: %s\n"
                         "  seed %d, run %d, start level %d, pass %d\n"
                         "  before: %s\n"
                         "  after:  %s\n"
                         "  movie:  %s\n"
                         "  replay: %s\n",
                         fault.c_str(), static_cast<int>(options.seed), run, startLevel, pass,
                         snapshotSummary(before).c_str(), stateLine(pass).c_str(), movie.c_str(),
                         replayCommand(options, run, startLevel, pass + 1).c_str());
            status = 1;
            break;
        }
        before = after;
    }
    if (status == 0 && options.keepMovies) writeLine(file, "# final state: " + stateLine(programPasses() - 1));
    close(file);
    stopHeadless();
    if (status == 0 && !options.keepMovies) std::remove(movie.c_str());
    return status;
}

// Runs one program run in a child and collects its numbers. Returns the child's status, or
// 3 when it died.
static int playRunInChild(const Options& options, int32_t run, int32_t startLevel, int32_t frames, RunStats& total) {
    int channel[2];
    if (pipe(channel) != 0) {
        std::perror("eggrun-soak: pipe");
        return 2;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0) {
        std::perror("eggrun-soak: fork");
        return 2;
    }
    if (child == 0) {
        close(channel[0]);
        RunStats stats = {};
        int status = playRun(options, run, startLevel, frames, stats);
        ssize_t sent = write(channel[1], &stats, sizeof stats);
        (void)sent;
        close(channel[1]);
        std::exit(status);
    }
    close(channel[1]);
    RunStats stats = {};
    ssize_t got = read(channel[0], &stats, sizeof stats);
    close(channel[0]);
    int waited = 0;
    while (waitpid(child, &waited, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof stats)) {
        total.passes += stats.passes;
        total.games += stats.games;
        total.levelsDone += stats.levelsDone;
        total.livesLost += stats.livesLost;
        if (stats.highestLevel > total.highestLevel) total.highestLevel = stats.highestLevel;
        if (stats.highestScore > total.highestScore) total.highestScore = stats.highestScore;
    }
    if (WIFEXITED(waited)) return WEXITSTATUS(waited);
    std::fprintf(stderr,
                 "eggrun-soak: run %d (start level %d) died%s%s\n"
                 "  movie so far: %s\n"
                 "  replay: %s\n",
                 run, startLevel, WIFSIGNALED(waited) ? " of signal " : "",
                 WIFSIGNALED(waited) ? std::to_string(WTERMSIG(waited)).c_str() : "", moviePath(options, run).c_str(),
                 replayCommand(options, run, startLevel, frames + MOST_LEAVING_PASSES).c_str());
    return 3;
}

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    if (!makeFolders(options.outDir, SHARED_FOLDER)) {
        std::fprintf(stderr, "eggrun-soak: cannot make the folder %s: %s\n", options.outDir.c_str(), std::strerror(errno));
        return 2;
    }

    std::string plainFolder;
    if (options.plainPictures) {
        char pattern[] = "/tmp/eggrun-soak-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr || writePlainPictures(made) != 0) {
            std::fprintf(stderr, "eggrun-soak: cannot write the plain pictures\n");
            return 2;
        }
        plainFolder = made;
        options.assetRoot = plainFolder;
    }

    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    RunStats total = {};
    int status = 0;
    int64_t played = 0;
    int32_t run = 0;
    while (played < options.frames) {
        int64_t left = options.frames - played;
        int32_t frames = left < options.runFrames ? static_cast<int32_t>(left) : options.runFrames;
        int32_t startLevel = static_cast<int32_t>((static_cast<int64_t>(options.seed) + run) % START_LEVELS);
        status = playRunInChild(options, run, startLevel, frames, total);
        if (status != 0) break;
        played += frames;
        ++run;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // A failing run's replay needs the pictures it ran with, plain ones too.
    if (!plainFolder.empty() && status == 0) removePlainPictures(plainFolder);

    std::printf("eggrun-soak: seed %d: %lld passes in %d runs, %.1f s, %.0f passes/s\n",
                static_cast<int>(options.seed), static_cast<long long>(total.passes), run + (status != 0),
                seconds, seconds > 0 ? total.passes / seconds : 0.0);
    std::printf("  %d games, %d levels done, %d lives lost, highest level %d, highest score %d\n", total.games,
                total.levelsDone, total.livesLost, total.highestLevel, total.highestScore);
    if (status != 0) {
        std::printf("eggrun-soak: FAILED\n");
        return 1;
    }
    std::printf("eggrun-soak: every rule held\n");
    return 0;
}
