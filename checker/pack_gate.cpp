// Proving a pack's layouts side by side, and the gate with its messages.
#include "checker/pack_gate.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// The proof says how far it is once it has run this long.
static const double QUIET_SECONDS = 0.5;

// A breach crosses from a layout's process as one line: "COLUMN ROW SLOT WORDS".
static std::string breachRecord(const PackBreach& breach) {
    // A record carries no layout number: the parent knows the layout from the pipe the text
    // arrived on.
    return std::to_string(breach.column) + " " + std::to_string(breach.row) + " " + std::to_string(breach.slot) + " " +
           breach.words + "\n";
}

// Parses only complete lines, so a trailing piece without a newline is dropped, and lines with
// fewer than three numbers are skipped. %n records where the text after the slot and its spaces
// begins. For example, "5 9 -1 the lift's shaft holds a floor in row 9" gives column 5, row 9,
// slot -1 and the words from "the" on.
static void readBreachRecords(const std::string& text, int32_t layout, std::vector<PackBreach>& breaches) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        std::string line = text.substr(at, end - at);
        at = end + 1;
        int column = 0, row = 0, slot = 0, used = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %n", &column, &row, &slot, &used) < 3) continue;
        breaches.push_back(PackBreach{layout, column, row, slot, line.substr(static_cast<size_t>(used))});
    }
}

// One layout's proof in its own process: its breaches written to the pipe, then the process
// ends without touching what it shares with its parent.
static pid_t startLayoutProof(const Pack& pack, int32_t layout, int& reading) {
    int channel[2];
    // Returning -1 makes the caller prove this layout in its own process.
    if (pipe(channel) != 0) return -1;
    // Flushing before fork leaves the child with empty stdio buffers, so nothing the parent
    // buffered can be written twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return -1;
    }
    if (child == 0) {
        close(channel[0]);
        std::vector<PackBreach> breaches;
        // checkPackLayout numbers layouts from 1, and CHECK_PLAY makes it run the playability
        // proof as well.
        checkPackLayout(layout + 1, packLayoutTables(pack, layout), CHECK_PLAY, breaches);
        std::string text;
        for (const PackBreach& breach : breaches) text += breachRecord(breach);
        size_t done = 0;
        while (done < text.size()) {
            ssize_t written = write(channel[1], text.data() + done, text.size() - done);
            // An interrupted write is retried. Any other failure ends with status 1, which the
            // parent treats as no verdict.
            if (written <= 0 && errno != EINTR) _exit(1);
            if (written > 0) done += static_cast<size_t>(written);
        }
        _exit(0);
    }
    // The parent must close its copy of the write end; otherwise read would never see end of file
    // when the child exits.
    close(channel[1]);
    reading = channel[0];
    return child;
}

std::vector<PackBreach> provePackLayouts(const Pack& pack, void (*progress)(int32_t layout, int32_t count)) {
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // The most proofs running at once. A sysconf failure (-1) or a zero count falls back to one.
    int32_t most = processors < 1 ? 1 : static_cast<int32_t>(processors);
    // found holds each layout's raw record text, and done becomes 1 once that layout has a
    // verdict.
    std::vector<std::string> found(static_cast<size_t>(pack.layoutCount));
    std::vector<int32_t> done(static_cast<size_t>(pack.layoutCount), 0);
    struct Running {
        pid_t child;
        int reading;
        int32_t layout;
    };
    std::vector<Running> running;
    int32_t next = 0;
    while (next < pack.layoutCount || !running.empty()) {
        while (next < pack.layoutCount && static_cast<int32_t>(running.size()) < most) {
            // progress is told the number, counted from 1, of the layout about to start.
            if (progress != nullptr) progress(next + 1, pack.layoutCount);
            int reading = -1;
            pid_t child = startLayoutProof(pack, next, reading);
            // Both paths leave the same record text in found, so readBreachRecords treats them
            // alike.
            if (child < 0) {
                // No process to be had: this layout is proven here.
                std::vector<PackBreach> breaches;
                checkPackLayout(next + 1, packLayoutTables(pack, next), CHECK_PLAY, breaches);
                for (const PackBreach& breach : breaches) found[static_cast<size_t>(next)] += breachRecord(breach);
                done[static_cast<size_t>(next)] = 1;
            } else {
                running.push_back(Running{child, reading, next});
            }
            ++next;
        }
        // Reached when every started layout was proven in this process, so the outer condition
        // decides whether to go on.
        if (running.empty()) continue;
        std::vector<pollfd> watched;
        for (const Running& proof : running) watched.push_back(pollfd{proof.reading, POLLIN, 0});
        // Waits with no time limit, and an interrupted poll simply loops again. On any other error
        // the loop ends, and layouts still running keep done at 0, so each gets the no-verdict
        // breach.
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) break;
        // Walking backwards lets erase remove an entry without shifting the ones still to visit;
        // watched was built in running's order.
        for (size_t i = running.size(); i-- > 0;) {
            if (watched[i].revents == 0) continue;
            char buffer[4096];
            ssize_t got = read(running[i].reading, buffer, sizeof buffer);
            if (got > 0) {
                found[static_cast<size_t>(running[i].layout)].append(buffer, static_cast<size_t>(got));
                // More text may follow, and it is read on a later poll.
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            // A read of 0 is end of file: the child has closed the pipe by exiting.
            close(running[i].reading);
            int status = 0;
            while (waitpid(running[i].child, &status, 0) < 0 && errno == EINTR) {
            }
            // Only a normal exit with status 0 counts as a verdict; records from a crashed child
            // are ignored.
            done[static_cast<size_t>(running[i].layout)] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            running.erase(running.begin() + static_cast<long>(i));
        }
    }
    std::vector<PackBreach> breaches;
    for (int32_t layout = 0; layout < pack.layoutCount; ++layout) {
        if (!done[static_cast<size_t>(layout)]) {
            // Column -1 makes breachLine print no cell.
            breaches.push_back(PackBreach{layout + 1, -1, -1, -1, "the proof of this layout ended without a verdict"});
            continue;
        }
        // Reading layouts in index order keeps breaches in layout order, whatever order the
        // children finished in.
        readBreachRecords(found[static_cast<size_t>(layout)], layout + 1, breaches);
    }
    return breaches;
}

// These are file statics because the progress callback is a bare function pointer with no context
// to carry them.
static std::chrono::steady_clock::time_point provingSince;
static const char* provingProgram = "";
static int32_t progressShown = 0;

static void showProgress(int32_t layout, int32_t count) {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - provingSince).count();
    if (seconds < QUIET_SECONDS) return;
    std::fprintf(stderr, "%s: proving the pack's layouts: layout %d of %d\n", provingProgram, static_cast<int>(layout),
                 static_cast<int>(count));
    // Lets playPackFile print a closing line only when progress lines were shown.
    progressShown = 1;
}

int32_t playPackFile(const char* program, const std::string& path, Pack& pack) {
    std::string fault;
    if (!loadPack(path, pack, fault)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), fault.c_str());
        return PACK_UNREADABLE;
    }
    provingSince = std::chrono::steady_clock::now();
    provingProgram = program;
    progressShown = 0;
    std::vector<PackBreach> breaches = provePackLayouts(pack, showProgress);
    if (progressShown) std::fprintf(stderr, "%s: the pack's layouts are checked\n", program);
    if (!breaches.empty()) {
        // Every breach is printed before the refusal, and the pack is never played.
        for (const PackBreach& breach : breaches) std::fprintf(stderr, "%s: %s\n", program, breachLine(path, breach).c_str());
        std::fprintf(stderr, "%s: the level pack %s is not sound; it is not played\n", program, path.c_str());
        return PACK_UNSOUND;
    }
    playPack(pack);
    return PACK_PLAYED;
}
