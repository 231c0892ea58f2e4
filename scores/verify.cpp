// The verification of one game: the checks before it is run, the runner in a limited process
// of its own, and the verdict from its summary line.
#include "scores/verify.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/whole_number.h"
#include "gate/pack_gate.h"
#include "gate/proof_pool.h"
#include "scores/limits.h"
#include "scores/sandbox.h"
#include "shell/version.h"
#include "world/pack.h"

static const char VERSION_PREFIX[] = "# eggrun ";
static const char VERSION_SUFFIX[] = " input movie";

std::string recordingVersion(const std::string& text) {
    size_t end = text.find('\n');
    std::string line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, sizeof VERSION_PREFIX - 1, VERSION_PREFIX) != 0) return "";
    size_t start = sizeof VERSION_PREFIX - 1;
    size_t suffix = line.find(VERSION_SUFFIX, start);
    if (suffix == std::string::npos || suffix == start) return "";
    return line.substr(start, suffix - start);
}

// The line a practice recording carries: its games were played from a chosen level.
static const char PRACTICE_PREFIX[] = "# practice";

std::string playText(const Movie& movie) {
    std::string text;
    if (!movie.packDigest.empty()) text += "# pack " + movie.packDigest + "\n";
    for (const MovieEvent& event : movie.events) text += movieLine(event) + "\n";
    return text + movieEndLine(movie.end) + "\n";
}

std::string submissionFault(const std::string& body, Movie& movie) {
    if (body.empty()) return "The recording is empty: send the movie file the game wrote.";
    for (unsigned char c : body) {
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) {
            return "This is not a recording: it holds binary data, not lines of text.";
        }
    }
    if (body.compare(0, sizeof PRACTICE_PREFIX - 1, PRACTICE_PREFIX) == 0 ||
        body.find(std::string("\n") + PRACTICE_PREFIX) != std::string::npos) {
        return "This recording is of a practice game: a practice game goes to no table.";
    }
    std::string error;
    if (!parseMovie(body, movie, error)) return "This is not a recording the game can play: " + error + ".";
    // A cut-off last line is forgiven when a movie is played, but a recording sent for the
    // table is a finished one.
    if (!movie.warning.empty()) return "The recording is cut off: " + movie.warning + ".";
    if (!movie.ended) {
        return "The recording has no end line: only a game that was finished (the game quit from its title) can be entered.";
    }
    return "";
}

static int32_t fileExists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Reads and proves every *.pack in levelsFolder, and writes each, as it was read and proven,
// into the work folder: the runner plays that copy without proving it again.
static int32_t takePacks(Verifier& verifier, const std::string& levelsFolder, std::string& error) {
    DIR* folder = opendir(levelsFolder.c_str());
    if (folder == nullptr) {
        error = "cannot read the folder of level packs " + levelsFolder;
        return 0;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".pack") == 0) names.push_back(name);
    }
    closedir(folder);
    for (const std::string& name : names) {
        std::string path = levelsFolder + "/" + name;
        Pack pack;
        std::string fault;
        if (!loadPack(path, pack, fault)) {
            error = "the level pack " + path + " cannot be read: " + fault;
            return 0;
        }
        std::vector<PackBreach> breaches = provePackLayouts(pack, nullptr);
        if (!breaches.empty()) {
            error = "the level pack " + path + " is not sound: eggrun-levels " + path + " says why";
            return 0;
        }
        std::string digest = packDigest(pack);
        std::string copy = verifier.workFolder + "/" + digest + ".pack";
        std::string text = packText(pack);
        FILE* file = std::fopen(copy.c_str(), "wb");
        int written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (file != nullptr && std::fclose(file) != 0) written = 0;
        if (!written) {
            error = "cannot write " + copy;
            return 0;
        }
        verifier.packs[digest] = TakenPack{pack.name, copy};
    }
    return 1;
}

static const char WORK_FOLDER_PREFIX[] = "eggrun-scores-";

// Empties and removes a work folder: the movies and packs it holds, and itself.
static void removeWorkFolder(const std::string& path) {
    DIR* folder = opendir(path.c_str());
    if (folder != nullptr) {
        while (dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((path + "/" + name).c_str());
        }
        closedir(folder);
    }
    rmdir(path.c_str());
}

// The work folders of services killed outright (their owner's process is gone): only folders
// of this user, never a link, and only those named as this service names them.
static void removeStaleFolders(const std::string& parent) {
    DIR* folder = opendir(parent.c_str());
    if (folder == nullptr) return;
    std::vector<std::string> stale;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name.compare(0, sizeof WORK_FOLDER_PREFIX - 1, WORK_FOLDER_PREFIX) != 0) continue;
        std::string rest = name.substr(sizeof WORK_FOLDER_PREFIX - 1);
        size_t dash = rest.find('-');
        int32_t owner = 0;
        if (dash == std::string::npos || !readWholeNumber(rest.substr(0, dash), 1, INT32_MAX, owner)) continue;
        struct stat status;
        std::string path = parent + "/" + name;
        if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) continue;
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        stale.push_back(path);
    }
    closedir(folder);
    for (const std::string& path : stale) removeWorkFolder(path);
}

int32_t startVerifier(Verifier& verifier, const std::string& runner, const std::string& assets,
                      const std::string& levelsFolder, std::string& error) {
    verifier.runner = runner;
    verifier.assets = assets;
    if (access(runner.c_str(), X_OK) != 0) {
        error = "cannot run the headless runner " + runner + " (--runner FILE)";
        return 0;
    }
    std::string picture = (assets.empty() ? std::string(".") : assets) + "/graphics/start.bmp";
    if (!fileExists(picture)) {
        error = "the game's pictures are not in " + (assets.empty() ? std::string("the working directory") : assets) +
                " (--assets DIR: the folder holding graphics/)";
        return 0;
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string parent = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    removeStaleFolders(parent);
    // The folder names the service that owns it, so that one killed outright is known later.
    std::string pattern = parent + "/" + WORK_FOLDER_PREFIX + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (mkdtemp(folder.data()) == nullptr) {
        error = "cannot make a work folder " + pattern + ": " + std::strerror(errno);
        return 0;
    }
    verifier.workFolder = folder.data();
    verifier.runnerFile = open(runner.c_str(), O_PATH | O_CLOEXEC);
    verifier.assetsFolder = open(assets.empty() ? "." : assets.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (verifier.runnerFile < 0 || verifier.assetsFolder < 0) {
        error = "cannot open the headless runner " + runner + " or its assets' folder: " + std::strerror(errno);
        stopVerifier(verifier);
        return 0;
    }
    // A service run as root replays as another user, who reads the movies and packs in it.
    if (getuid() == 0) chmod(verifier.workFolder.c_str(), 0755);
    if (!levelsFolder.empty() && !takePacks(verifier, levelsFolder, error)) {
        stopVerifier(verifier);
        return 0;
    }
    return 1;
}

void stopVerifier(Verifier& verifier) {
    if (verifier.runnerFile >= 0) close(verifier.runnerFile);
    if (verifier.assetsFolder >= 0) close(verifier.assetsFolder);
    verifier.runnerFile = -1;
    verifier.assetsFolder = -1;
    if (verifier.workFolder.empty()) return;
    removeWorkFolder(verifier.workFolder);
    verifier.workFolder.clear();
}

static Verdict rejected(const char* kind, const std::string& reason) {
    Verdict verdict = {};
    verdict.status = GAME_REJECTED;
    verdict.kind = kind;
    verdict.reason = reason;
    return verdict;
}

static int64_t nowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// How often a replay looks whether the service is stopping, in milliseconds.
static const int32_t STOP_CHECK_MS = 200;

// The runner's summary, read as it comes: the text around its list of ended games is kept,
// and of the list, only the best game and their count. However many games a long recording
// ends, what is kept stays small.
struct SummaryReader {
    std::string kept;     // the summary but for its list of games
    std::string game;     // the game being read, "{...}"
    int32_t inList;       // 0 before the list, 1 in it, 2 after it
    int32_t overflowed;   // 1: more came than is kept
    int64_t games, bestScore, bestLevel;
};

static const char GAMES_KEY[] = "\"games\":[";
// An ended game's entry is a few numbers long.
static const size_t MOST_GAME_ENTRY_BYTES = 256;

// A whole number after "NAME": in a JSON line; 0 when found.
static int readField(const std::string& line, const char* name, size_t from, int64_t& value) {
    std::string key = std::string("\"") + name + "\":";
    size_t at = line.find(key, from);
    if (at == std::string::npos) return 0;
    const char* start = line.c_str() + at + key.size();
    char* end = nullptr;
    value = std::strtoll(start, &end, 10);
    return end != start;
}

static void keepSummaryText(SummaryReader& reader, char c) {
    if (static_cast<int64_t>(reader.kept.size()) >= MOST_RUNNER_OUTPUT_BYTES) {
        reader.overflowed = 1;
        return;
    }
    reader.kept += c;
}

// One ended game's entry: counted, and kept when it is the best so far.
static void readGameEntry(SummaryReader& reader) {
    int64_t score = 0, level = 0;
    if (!readField(reader.game, "score", 0, score) || !readField(reader.game, "level", 0, level)) {
        reader.overflowed = 1;
        return;
    }
    if (reader.games == 0 || score > reader.bestScore) {
        reader.bestScore = score;
        reader.bestLevel = level;
    }
    reader.games += 1;
}

static void readSummary(SummaryReader& reader, const char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        char c = bytes[i];
        if (reader.inList != 1) {
            keepSummaryText(reader, c);
            size_t key = sizeof GAMES_KEY - 1;
            if (reader.inList == 0 && reader.kept.size() >= key && reader.kept.compare(reader.kept.size() - key, key, GAMES_KEY) == 0) {
                reader.inList = 1;
            }
        } else if (!reader.game.empty()) {
            if (reader.game.size() < MOST_GAME_ENTRY_BYTES) reader.game += c;
            if (c == '}') {
                readGameEntry(reader);
                reader.game.clear();
            }
        } else if (c == '{') {
            reader.game = "{";
        } else if (c == ']') {
            reader.inList = 2;
            keepSummaryText(reader, c);
        }
    }
}

// How the runner's process ended.
struct RunnerExit {
    int32_t started;    // 0: it could not be started
    int32_t timedOut;   // 1: it outran the wall time and was killed
    int32_t stopped;    // 1: the service is stopping and killed it
    int32_t status;     // waitpid's status
    int64_t cpuMs;      // the processor time it used
    SummaryReader summary;
    std::string messages;
};

// The replay's whole environment: nothing of the service's (its database's password, its
// folders) reaches it.
static const char* const REPLAY_ENVIRONMENT[] = {"PATH=/usr/bin:/bin", "LC_ALL=C", nullptr};

// Runs the runner with arguments in a process group and a sandbox of its own, under the
// limits, in the assets' folder, and reads what it writes.
static RunnerExit runRunner(const Verifier& verifier, const std::vector<std::string>& arguments,
                            const std::atomic<int>& stopping) {
    RunnerExit exit = {};
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return exit;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return exit;
    }
    int parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        // Only calls safe after a fork in a threaded program, up to the exec.
        setpgid(0, 0);
        setpriority(PRIO_PROCESS, 0, VERIFY_NICENESS);
        dup2(out[1], 1);
        dup2(err[1], 2);
        int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, 0);
        // The runner is kept as descriptor 3 and the assets' folder is entered while the
        // service's own rights still reach them. Descriptor 3 stays open across the exec: a
        // runner that is a script is read by its interpreter through /dev/fd/3.
        if (fchdir(verifier.assetsFolder) != 0 || dup2(verifier.runnerFile, 3) != 3) _exit(127);
        closefrom(4);
        if (enterSandbox(parent) != 0) _exit(SANDBOX_FAILED_STATUS);
        syscall(SYS_execveat, 3, "", argv.data(), const_cast<char* const*>(REPLAY_ENVIRONMENT), AT_EMPTY_PATH);
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (child < 0) {
        close(out[0]);
        close(err[0]);
        return exit;
    }
    // The group is made from this side too, so that it is there to be killed even when the
    // service stops before the child has come to make it.
    setpgid(child, child);
    exit.started = 1;
    int64_t deadline = nowMs() + VERIFY_WALL_SECONDS * 1000;
    pollfd reading[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        int64_t left = deadline - nowMs();
        if (left <= 0) {
            exit.timedOut = 1;
            break;
        }
        if (stopping) {
            exit.stopped = 1;
            break;
        }
        int slice = static_cast<int>(left < STOP_CHECK_MS ? left : STOP_CHECK_MS);
        if (poll(reading, 2, slice) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (reading[i].fd < 0 || reading[i].revents == 0) continue;
            char buffer[4096];
            ssize_t got = read(reading[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                if (i == 0) {
                    readSummary(exit.summary, buffer, static_cast<size_t>(got));
                } else if (static_cast<int64_t>(exit.messages.size()) < MOST_RUNNER_OUTPUT_BYTES) {
                    exit.messages.append(buffer, got);
                }
            } else if (got == 0 || errno != EINTR) {
                close(reading[i].fd);
                reading[i].fd = -1;
                --open;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (reading[i].fd >= 0) close(reading[i].fd);
    }
    // The whole group goes, the runner and anything it started: one that outran its time or
    // that the stopping service ends, and anything a runner that has finished left behind.
    // The runner is not yet reaped, so the group's number is still its own. A runner that
    // closed its output is exiting already, and its status stands.
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    rusage used = {};
    while (wait4(child, &exit.status, 0, &used) < 0 && errno == EINTR) {
    }
    exit.cpuMs = static_cast<int64_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1000 +
                 (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1000;
    return exit;
}

static std::string lastMessage(const std::string& messages) {
    std::string text = messages;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// A fault of the service, not of the game: the game stays pending and is tried again.
static Verdict serviceFault(const std::string& reason) {
    Verdict verdict = {};
    verdict.status = GAME_PENDING;
    verdict.kind = "service_fault";
    verdict.reason = reason;
    return verdict;
}

// The verdict on a replay that ran: the game's own faults reject it; anything else is the
// service's (a runner that cannot start or load its pictures, an option it does not know, a
// host too busy to give it the processor, a process killed from outside).
static Verdict replayVerdict(const Verifier& verifier, const RunnerExit& exit, const Movie& movie) {
    if (!exit.started) return serviceFault("cannot start the headless runner " + verifier.runner);
    if (exit.stopped) return serviceFault("the service stopped during the replay");
    int32_t usedAllProcessor = exit.cpuMs >= VERIFY_CPU_SECONDS * 1000;
    int signal = WIFSIGNALED(exit.status) ? WTERMSIG(exit.status) : 0;
    if (signal == SIGXCPU || (signal == SIGKILL && usedAllProcessor)) {
        return rejected("processor", "The replay used more than " + std::to_string(VERIFY_CPU_SECONDS) +
                        " seconds of processor time and was stopped.");
    }
    if (exit.timedOut) {
        return serviceFault("the replay took longer than " + std::to_string(VERIFY_WALL_SECONDS) + " seconds on the clock, with " +
                            std::to_string(exit.cpuMs) + " ms of processor: the host is too busy");
    }
    if (signal != 0) return serviceFault("the runner stopped with signal " + std::to_string(signal));
    int status = WEXITSTATUS(exit.status);
    if (status == SANDBOX_FAILED_STATUS) return serviceFault("the replay's sandbox could not be made");
    if (status == 127) return serviceFault("cannot start the headless runner " + verifier.runner);
    if (status != 0) return serviceFault("the runner refused the replay (status " + std::to_string(status) + "): " + lastMessage(exit.messages));
    int64_t reached = 0;
    if (exit.summary.overflowed || !readField(exit.summary.kept, "reachedEnd", 0, reached)) {
        return serviceFault("the runner gave no summary the service can read: " + lastMessage(exit.messages));
    }
    if (!reached) {
        return rejected("end", "The replay does not end where the recording's end line says: the recording was changed, or made otherwise than by the game.");
    }
    if (exit.summary.games == 0) {
        return rejected("no_game", "No game ended in the recording: lose every life, or quit a game during play, before leaving the game.");
    }
    Verdict verdict = {};
    verdict.status = GAME_VERIFIED;
    verdict.kind = "verified";
    verdict.score = static_cast<int32_t>(exit.summary.bestScore);
    verdict.level = static_cast<int32_t>(exit.summary.bestLevel) + 1;
    verdict.passes = movie.end.passes;
    return verdict;
}

Verdict verifyGame(const Verifier& verifier, const ClaimedGame& game, int32_t worker, const std::atomic<int>& stopping) {
    Movie movie;
    std::string fault = submissionFault(game.movie, movie);
    if (!fault.empty()) return rejected("bad_recording", fault);
    std::string version = recordingVersion(game.movie);
    if (version.empty()) {
        return rejected("version", "The recording does not say which version of the game made it: its first line is not the game's header.");
    }
    if (version != GAME_VERSION) {
        return rejected("version", "It was recorded with eggrun " + version + "; this table takes games of eggrun " + GAME_VERSION + ".");
    }
    if (movie.end.passes > MOST_PASSES) {
        return rejected("too_long", "The recording is longer than four hours of play (" + std::to_string(MOST_PASSES) +
                        " passes); it was not replayed.");
    }
    std::string packPath;
    if (!movie.packDigest.empty()) {
        auto pack = verifier.packs.find(movie.packDigest);
        if (pack == verifier.packs.end()) {
            return rejected("pack", "It was played on the level pack " + movie.packName + " (" + movie.packDigest +
                            "), which this table does not take.");
        }
        packPath = pack->second.path;
    }
    std::string moviePath = verifier.workFolder + "/worker-" + std::to_string(worker) + ".movie";
    FILE* file = std::fopen(moviePath.c_str(), "wb");
    int written = file != nullptr && std::fwrite(game.movie.data(), 1, game.movie.size(), file) == game.movie.size();
    if (file != nullptr && std::fclose(file) != 0) written = 0;
    if (!written) return serviceFault("cannot write " + moviePath);
    std::vector<std::string> arguments = {verifier.runner,  "--events", moviePath, "--passes",
                                          std::to_string(movie.end.passes), "--summary", "-", "--no-drawing"};
    // The replay runs in the assets' folder (runRunner).
    arguments.push_back("--assets");
    arguments.push_back(".");
    if (!packPath.empty()) {
        arguments.push_back("--proven-levels");
        arguments.push_back(packPath);
    }
    int64_t started = nowMs();
    RunnerExit exit = runRunner(verifier, arguments, stopping);
    unlink(moviePath.c_str());
    Verdict verdict = replayVerdict(verifier, exit, movie);
    verdict.cpuMs = exit.cpuMs;
    verdict.wallMs = nowMs() - started;
    return verdict;
}
