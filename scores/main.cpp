// eggrun-scores: the high-score service. It takes recordings of games, replays each with the
// game's own code and enters the score the replay reaches in the table of its level pack.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drive/command_line.h"
#include "files/whole_number.h"
#include "scores/http.h"
#include "scores/json.h"
#include "scores/sandbox.h"
#include "scores/service.h"
#include "scores/store.h"

static const char USAGE[] =
    "usage: eggrun-scores [--listen ADDR:PORT] [--db WHERE] [--site DIR] [--levels DIR] [--trust-proxy ADDR]\n"
    "                     [--rate N] [--queue N] [--workers N] [--runner FILE] [--assets DIR]\n"
    "       eggrun-scores [--db WHERE] --requeue held|all | --hide ID | --block-address ADDR | --block-name NAME\n";

// No option is a bare flag, so this list holds only its terminator; every option takes a value.
static const char* const FLAGS[] = {nullptr};
static const char* const VALUED[] = {"--listen", "--db",      "--site",    "--levels", "--trust-proxy", "--rate",
                                     "--queue",  "--workers", "--runner", "--assets", "--requeue", "--hide", "--block-address", "--block-name", nullptr};

static const int32_t MOST_RATE = 1000000;
static const int32_t MOST_QUEUE = 10000000;
static const int LISTEN_BACKLOG = 128;

// A repeated option keeps its last value. Reading succeeds only when nextOption ends with 0; a
// refused value returns at once.
static int parseOptions(int argc, char** argv, ServiceOptions& options) {
    CommandLine line = readCommandLine(argc, argv, "eggrun-scores", USAGE, FLAGS, VALUED);
    std::string option, value;
    int read;
    while ((read = nextOption(line, option, value)) > 0) {
        if (option == "--listen") {
            options.listen = value;
        } else if (option == "--db") {
            options.db = value;
        } else if (option == "--site") {
            options.site = value;
        } else if (option == "--levels") {
            options.levels = value;
        } else if (option == "--trust-proxy") {
            options.trustProxy = value;
        } else if (option == "--rate") {
            if (!readWholeNumber(value, 0, MOST_RATE, options.rate)) return refuseCommandLine(line, "--rate needs a whole number (0 for no limit), not " + value);
        } else if (option == "--queue") {
            if (!readWholeNumber(value, 1, MOST_QUEUE, options.queue)) return refuseCommandLine(line, "--queue needs a whole number from 1, not " + value);
        } else if (option == "--workers") {
            if (!readWholeNumber(value, 1, MOST_WORKERS, options.workers)) return refuseCommandLine(line, "--workers needs a whole number from 1 to " + std::to_string(MOST_WORKERS) + ", not " + value);
        } else if (option == "--requeue") {
            if (value != "held" && value != "all") return refuseCommandLine(line, "--requeue takes held or all, not " + value);
            options.requeue = value;
        } else if (option == "--hide") {
            options.hide = value;
        } else if (option == "--block-address") {
            options.blockAddress = value;
        } else if (option == "--block-name") {
            options.blockName = value;
        } else if (option == "--runner") {
            options.runner = value;
        } else {
            // --assets is the only valued option left to reach here.
            options.assets = value;
        }
    }
    return read == 0;
}

// The default database: $XDG_DATA_HOME/eggrun/scores.sqlite, or under ~/.local/share.
static std::string defaultDatabase() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when absolute. Otherwise HOME is used, and without HOME the path
    // is relative to the working folder.
    if (data != nullptr && data[0] == '/') return std::string(data) + "/eggrun/scores.sqlite";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/eggrun/scores.sqlite";
}

// The headless runner built beside this program.
static std::string runnerBeside() {
    char self[PATH_MAX];
    // readlink writes no terminator, so its length builds the string. Reading one byte short of
    // the buffer leaves room. When it fails, the bare name is left for the caller to resolve.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "eggrun-sim";
    std::string path(self, length);
    // The directory is kept with its slash: /srv/bin/eggrun-scores gives /srv/bin/eggrun-sim.
    return path.substr(0, path.rfind('/') + 1) + "eggrun-sim";
}

// Opens the listening socket at ADDR:PORT (IPv4, or [IPv6]:PORT); the port actually taken is
// written back (port 0 takes any free one). -1 with error set when it cannot.
static int listenAt(const std::string& where, std::string& shown, std::string& error) {
    // The last colon is used so that an IPv6 host keeps its own colons: "[::1]:8080" splits into
    // "[::1]" and "8080".
    size_t colon = where.rfind(':');
    int32_t port = 0;
    if (colon == std::string::npos || !readWholeNumber(where.substr(colon + 1), 0, 65535, port)) {
        error = "--listen needs ADDR:PORT, not " + where;
        return -1;
    }
    std::string host = where.substr(0, colon);
    // Only brackets mark IPv6, and "[]" is too short to count. A bare "::1:80" is read as IPv4 and
    // refused as non-numeric.
    int six = host.size() > 2 && host.front() == '[' && host.back() == ']';
    if (six) host = host.substr(1, host.size() - 2);
    sockaddr_storage address = {};
    socklen_t size;
    if (six) {
        sockaddr_in6& in6 = reinterpret_cast<sockaddr_in6&>(address);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(static_cast<uint16_t>(port));
        size = sizeof in6;
        // A size of 0 marks address text that did not parse.
        if (inet_pton(AF_INET6, host.c_str(), &in6.sin6_addr) != 1) size = 0;
    } else {
        sockaddr_in& in4 = reinterpret_cast<sockaddr_in&>(address);
        in4.sin_family = AF_INET;
        in4.sin_port = htons(static_cast<uint16_t>(port));
        size = sizeof in4;
        if (inet_pton(AF_INET, host.c_str(), &in4.sin_addr) != 1) size = 0;
    }
    if (size == 0) {
        error = "--listen needs a numeric address, not " + host;
        return -1;
    }
    int listening = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // SO_REUSEADDR lets a restarted service bind while connections of the last run linger in
    // TIME_WAIT.
    setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listening, LISTEN_BACKLOG) != 0) {
        error = "cannot listen on " + where + ": " + std::strerror(errno);
        if (listening >= 0) close(listening);
        return -1;
    }
    socklen_t got = sizeof address;
    // With port 0, the kernel picks the port, and only getsockname reports it.
    getsockname(listening, reinterpret_cast<sockaddr*>(&address), &got);
    int taken = six ? ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port)
                    : ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
    // An IPv6 host gets its brackets back so that the shown text can stand in a URL.
    shown = (six ? "[" + host + "]" : host) + ":" + std::to_string(taken);
    return listening;
}

// Opens the store for one of the operator's acts; null, said, when it cannot.
static Store* operatorStore(const ServiceOptions& options) {
    std::string error;
    Store* store = openStore(options.db, error);
    if (store == nullptr) std::fprintf(stderr, "eggrun-scores: %s\n", error.c_str());
    return store;
}

// The end of an operator's act: the database's refusal said, or the act's one line. Every act
// is logged this way, on the service's log when run by its unit.
static int actDone(Store* store, int32_t done, const std::string& line) {
    // The store is closed on every path. STORE_DOWN and STORE_MISSING exit with 2; any other
    // result exits with 0 and prints the line with the time.
    if (done == STORE_DOWN) std::fprintf(stderr, "eggrun-scores: the database refused: %s\n", storeLastError(store).c_str());
    closeStore(store);
    if (done == STORE_DOWN) return 2;
    if (done == STORE_MISSING) {
        std::fprintf(stderr, "eggrun-scores: %s\n", line.c_str());
        return 2;
    }
    std::printf("eggrun-scores: %s %s\n", isoTimeNow().c_str(), line.c_str());
    return 0;
}

// The operator's acts: --requeue, --hide, --block-address, --block-name.
static int operatorAct(const ServiceOptions& options) {
    Store* store = operatorStore(options);
    if (store == nullptr) return 2;
    // Only the first act given runs, in this order: requeue, hide, block address, block name.
    if (!options.requeue.empty()) {
        int64_t count = 0;
        int32_t done = storeRequeue(store, options.requeue == "all", count);
        return actDone(store, done,
                       std::to_string(count) + (count == 1 ? " game" : " games") + " queued again to be verified (" +
                           (options.requeue == "all" ? "every game" : "the held games") + ")");
    }
    if (!options.hide.empty()) {
        int32_t done = storeHideGame(store, options.hide);
        return actDone(store, done,
                       done == STORE_MISSING ? "no game has the id " + options.hide : "game " + options.hide + " hidden from the tables");
    }
    if (!options.blockAddress.empty()) {
        // The block is stored under the same key the rate counts, so blocking an IPv6 address
        // covers its whole /64.
        std::string key = addressKey(options.blockAddress);
        return actDone(store, storeBlock(store, "address", key, isoTimeNow()), "games from " + key + " blocked");
    }
    // This is reached only with --block-name set, since main calls operatorAct only when one of
    // the four acts is given.
    return actDone(store, storeBlock(store, "name", options.blockName, isoTimeNow()),
                   "games under the name \"" + options.blockName + "\" blocked");
}

int main(int argc, char** argv) {
    // Static storage: the service lives for the whole process rather than on main's stack.
    static Service service;
    ServiceOptions& options = service.options;
    if (!parseOptions(argc, argv, options)) return 2;
    if (options.db.empty()) options.db = defaultDatabase();
    // An operator's act exits without checking the sandbox or starting the server.
    if (!options.requeue.empty() || !options.hide.empty() || !options.blockAddress.empty() || !options.blockName.empty()) {
        return operatorAct(options);
    }
    // --workers takes 1 upward, so 0 here means it was not given. The count then follows the
    // online processors, clamped to 1..MOST_WORKERS: 128 processors give 64.
    if (options.workers == 0) {
        long processors = sysconf(_SC_NPROCESSORS_ONLN);
        options.workers = processors < 1 ? 1 : processors > MOST_WORKERS ? MOST_WORKERS : static_cast<int32_t>(processors);
    }
    if (options.runner.empty()) options.runner = runnerBeside();

    // SIGTERM and SIGINT are waited for below, by this thread alone; a client that goes away
    // mid-answer and a database file at its size limit are errors to handle, not signals.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    // The mask is set before any thread starts, so every later thread inherits it and the two
    // signals stay pending for sigwait below.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);

    std::string error;
    Store* store = openStore(options.db, error);
    if (store == nullptr) {
        std::fprintf(stderr, "eggrun-scores: %s\n", error.c_str());
        return 2;
    }
    if (!options.site.empty()) {
        char real[PATH_MAX];
        // realpath makes the site folder absolute and resolved; a folder that cannot be resolved
        // stops start-up.
        if (realpath(options.site.c_str(), real) == nullptr) {
            std::fprintf(stderr, "eggrun-scores: --site: cannot read the folder %s\n", options.site.c_str());
            closeStore(store);
            return 2;
        }
        service.siteRoot = real;
    }
    // A replay never runs unsandboxed: a host where the sandbox cannot be made is told at once.
    const char* failedStep = "";
    if (!sandboxWorks(failedStep)) {
        std::fprintf(stderr, "eggrun-scores: cannot sandbox the replays here: %s failed\n", failedStep);
        closeStore(store);
        return 2;
    }
    // Start-up goes store, site, sandbox, verifier, socket, rate, workers, HTTP. Each failure
    // undoes the steps before it in reverse order.
    if (!startVerifier(service.verifier, options.runner, options.assets, options.levels, error)) {
        std::fprintf(stderr, "eggrun-scores: %s\n", error.c_str());
        closeStore(store);
        return 2;
    }
    std::string shown;
    int listening = listenAt(options.listen, shown, error);
    if (listening < 0) {
        std::fprintf(stderr, "eggrun-scores: %s\n", error.c_str());
        stopVerifier(service.verifier);
        closeStore(store);
        return 2;
    }
    // The rate is set before HTTP starts, so no request meets an unset limit.
    startRateLimit(service.rate, options.rate);
    startWorkers(service);
    HttpServer* server = startHttp(service, listening, error);
    if (server == nullptr) {
        std::fprintf(stderr, "eggrun-scores: %s\n", error.c_str());
        stopWorkers(service);
        stopVerifier(service.verifier);
        closeStore(store);
        return 2;
    }
    std::printf("eggrun-scores: listening on http://%s/\n", shown.c_str());
    // Flushed so that a reader of a pipe sees the line at once; stdout is fully buffered when it
    // is not a terminal.
    std::fflush(stdout);

    int signal = 0;
    // This blocks until SIGTERM or SIGINT. HTTP stops first, so no new game reaches the workers.
    // The socket is then closed, since stopHttp leaves it open, and the workers, verifier and
    // store follow.
    sigwait(&stops, &signal);
    stopHttp(server);
    close(listening);
    stopWorkers(service);
    stopVerifier(service.verifier);
    closeStore(store);
    return 0;
}
