// Proving a pack's layouts side by side: a worker process to a processor, each taking the next
// layout when it has proven one.
#include "gate/proof_pool.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <malloc.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// A worker keeps the memory its proofs free, up to this much, so that its next proof grows
// into pages already touched.
static const int WORKER_KEPT_BYTES = 1 << 30;

// What crosses from a worker, one line each: "LAYOUT COLUMN ROW SLOT WORDS" for a breach and
// "LAYOUT done" once a layout's proof has ended.
static std::string breachRecord(int32_t layout, const PackBreach& breach) {
    return std::to_string(layout) + " " + std::to_string(breach.column) + " " + std::to_string(breach.row) + " " +
           std::to_string(breach.slot) + " " + breach.words + "\n";
}

// A worker proves layouts one after another, taking each one's number from the queue (one byte
// a layout, which no two workers read halves of) until it is empty.
static void runWorker(const Pack& pack, int queue, int answers) {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, WORKER_KEPT_BYTES);
    mallopt(M_TRIM_THRESHOLD, WORKER_KEPT_BYTES);
#endif
    for (;;) {
        unsigned char layout = 0;
        ssize_t got = read(queue, &layout, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1) break;
        std::vector<PackBreach> breaches;
        checkPackLayout(layout + 1, packLayoutTables(pack, layout), CHECK_PLAY, breaches);
        std::string text;
        for (const PackBreach& breach : breaches) text += breachRecord(layout, breach);
        text += std::to_string(layout) + " done\n";
        size_t done = 0;
        while (done < text.size()) {
            ssize_t written = write(answers, text.data() + done, text.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) _exit(1);
            done += static_cast<size_t>(written);
        }
    }
    _exit(0);
}

struct Worker {
    pid_t child;
    int answers;
    std::string unread;  // what came after the last whole line
};

// Starts a worker on the queue; 0 when no process could be had.
static int32_t startWorker(const Pack& pack, int queue, Worker& worker) {
    int channel[2];
    if (pipe(channel) != 0) return 0;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return 0;
    }
    if (child == 0) {
        close(channel[0]);
        runWorker(pack, queue, channel[1]);
    }
    close(channel[1]);
    worker = Worker{child, channel[0], ""};
    return 1;
}

// Takes one whole line from a worker into what was found.
static void takeAnswer(const std::string& line, int32_t count, std::vector<std::vector<PackBreach>>& found,
                       std::vector<int32_t>& proven) {
    int layout = -1, column = 0, row = 0, slot = 0, used = 0;
    if (std::sscanf(line.c_str(), "%d", &layout) == 1 && line == std::to_string(layout) + " done") {
        if (layout >= 0 && layout < count) proven[static_cast<size_t>(layout)] = 1;
        return;
    }
    if (std::sscanf(line.c_str(), "%d %d %d %d %n", &layout, &column, &row, &slot, &used) < 4) return;
    if (layout < 0 || layout >= count) return;
    found[static_cast<size_t>(layout)].push_back(PackBreach{layout + 1, column, row, slot, line.substr(static_cast<size_t>(used))});
}

std::vector<PackBreach> provePackLayouts(const Pack& pack, void (*progress)(int32_t layout, int32_t count)) {
    int32_t count = pack.layoutCount;
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    int32_t most = processors < 1 ? 1 : processors < count ? static_cast<int32_t>(processors) : count;
    std::vector<std::vector<PackBreach>> found(static_cast<size_t>(count));
    std::vector<int32_t> proven(static_cast<size_t>(count), 0);
    std::vector<Worker> workers;
    // Every layout's number is queued at once: a few bytes, well within what a pipe holds.
    int queue[2];
    if (pipe(queue) == 0) {
        for (int32_t layout = 0; layout < count; ++layout) {
            unsigned char number = static_cast<unsigned char>(layout);
            if (write(queue[1], &number, 1) != 1) break;
        }
        close(queue[1]);
        for (int32_t i = 0; i < most; ++i) {
            Worker worker;
            if (startWorker(pack, queue[0], worker)) workers.push_back(worker);
        }
        close(queue[0]);
    }
    int32_t told = 0;
    while (!workers.empty()) {
        std::vector<pollfd> watched;
        for (const Worker& worker : workers) watched.push_back(pollfd{worker.answers, POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t i = workers.size(); i-- > 0;) {
            if (watched[i].revents == 0) continue;
            char buffer[4096];
            ssize_t got = read(workers[i].answers, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0) {
                workers[i].unread.append(buffer, static_cast<size_t>(got));
                size_t end;
                while ((end = workers[i].unread.find('\n')) != std::string::npos) {
                    takeAnswer(workers[i].unread.substr(0, end), count, found, proven);
                    workers[i].unread.erase(0, end + 1);
                }
                continue;
            }
            close(workers[i].answers);
            int status = 0;
            while (waitpid(workers[i].child, &status, 0) < 0 && errno == EINTR) {
            }
            workers.erase(workers.begin() + static_cast<long>(i));
        }
        int32_t done = 0;
        for (int32_t layout = 0; layout < count; ++layout) done += proven[static_cast<size_t>(layout)];
        if (progress != nullptr && done > told) progress(done, count);
        told = done;
    }
    // A layout no worker answered for (none could be started, or one died) is proven here.
    std::vector<PackBreach> breaches;
    for (int32_t layout = 0; layout < count; ++layout) {
        if (!proven[static_cast<size_t>(layout)]) {
            found[static_cast<size_t>(layout)].clear();
            checkPackLayout(layout + 1, packLayoutTables(pack, layout), CHECK_PLAY, found[static_cast<size_t>(layout)]);
        }
        breaches.insert(breaches.end(), found[static_cast<size_t>(layout)].begin(), found[static_cast<size_t>(layout)].end());
    }
    return breaches;
}
