// The handheld's folder for the SD card, laid out by the package target from the game's own
// file tables, and the handheld's game started in it as the menu starts it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "shell/assets.h"
#include "tests/support.h"

namespace {

struct CardRun {
    std::set<std::string> unread;  // the files the game never finished reading before SIGTERM
    bool endedEarly;               // the game ended before it was asked to
    ChildResult result;            // its status (-1 when a signal or the KILL ended it) and output
};

// Starts the card's game in its folder as the menu starts it and waits, up to a minute, until it
// has read every file it loads (inotify reports each file closed after reading; the sounds come
// last, after SDL has taken SIGTERM over), then asks it to end with SIGTERM and waits up to ten
// seconds for it. The game has no screen shot or word to wait for on the card, and a fixed wait
// would pass a game that hangs while loading or fail a good one on a busy machine.
CardRun runCardGameUntilLoaded(const std::string& folder, std::set<std::string> files) {
    const int WAIT_STEP_MS = 100;
    const int STEPS_TO_LOAD = 600;
    const int STEPS_TO_END = 100;
    CardRun run = {files, false, {-1, ""}};
    int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0) {
        run.result.output = "inotify_init1 failed";
        return run;
    }
    std::map<int, std::string> watchedFolders;
    watchedFolders[inotify_add_watch(watcher, folder.c_str(), IN_CLOSE_NOWRITE)] = "";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) continue;
        std::string relative = std::filesystem::relative(entry.path(), folder).string() + "/";
        watchedFolders[inotify_add_watch(watcher, entry.path().c_str(), IN_CLOSE_NOWRITE)] = relative;
    }
    const std::string output = makeTempDir() + "/output";
    std::string command = "cd '" + folder + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec " +
                          childCommand(folder + "/eggrun.gpe") + " >'" + output + "' 2>&1";
    pid_t pid = startChild(command);
    if (pid < 0) {
        close(watcher);
        run.result.output = "fork failed";
        return run;
    }
    int status = 0;
    pid_t ended = 0;
    for (int step = 0; step < STEPS_TO_LOAD && !run.unread.empty() && ended == 0; ++step) {
        pollfd ready = {watcher, POLLIN, 0};
        poll(&ready, 1, WAIT_STEP_MS);
        alignas(inotify_event) char events[8192];
        ssize_t length;
        while ((length = read(watcher, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0) run.unread.erase(watchedFolders[event->wd] + event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        ended = waitpid(pid, &status, WNOHANG);
    }
    close(watcher);
    if (ended == 0) {
        kill(pid, SIGTERM);
        for (int step = 0; step < STEPS_TO_END && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++step) {
            usleep(WAIT_STEP_MS * 1000);
        }
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    } else {
        run.endedEarly = true;
    }
    if (WIFEXITED(status)) run.result.status = WEXITSTATUS(status);
    std::ifstream said(output);
    std::ostringstream text;
    text << said.rdbuf();
    run.result.output = text.str();
    return run;
}

}  // namespace

TEST(Handheld, PackageHoldsTheGameItsFilesAndPlaysFromThere) {
    ChildResult built = runChild("cmake --build '" EGGRUN_BINARY_DIR "' --target package");
    ASSERT_EQ(built.status, 0) << built.output;
    ChildResult listed = runChild(programCommand("eggrun-files"));
    ASSERT_EQ(listed.status, 0) << listed.output;

    // Exactly the game, the files it loads and the notes: nothing more goes onto the card.
    std::set<std::string> expected = {"eggrun.gpe", "INSTALL.txt"};
    std::istringstream lines(listed.output);
    for (std::string file; std::getline(lines, file);) expected.insert(file);
    EXPECT_EQ(expected.size(), 2u + 7u + 1u + 8u);  // seven sheets, the icon, eight sounds
    std::string folder = makeTempDir() + "/eggrun";
    std::filesystem::copy(EGGRUN_BINARY_DIR "/package/eggrun", folder, std::filesystem::copy_options::recursive);
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) found.insert(std::filesystem::relative(entry.path(), folder).string());
    }
    EXPECT_EQ(found, expected);

    // Started in its folder as the menu starts it, on the dummy drivers, it reads every file it
    // loads from there, plays until it is asked to end (SIGTERM), says nothing, writes no score
    // when no game ended, and finds no menu program to hand over to here.
    // The icon is the menu's: the handheld's screen has no window to show it on.
    expected.erase("eggrun.gpe");
    expected.erase("INSTALL.txt");
    expected.erase(ICON_FILE);
    CardRun ran = runCardGameUntilLoaded(folder, expected);
    EXPECT_TRUE(ran.unread.empty()) << "the game never read " << *ran.unread.begin() << " from its folder";
    EXPECT_FALSE(ran.endedEarly) << "the game ended before it was asked to: " << ran.result.output;
    EXPECT_EQ(ran.result.status, 0) << ran.result.output;
    EXPECT_EQ(ran.result.output, "");
    EXPECT_FALSE(std::filesystem::exists(folder + "/best-score"));
}
