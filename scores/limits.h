// Every limit of the high-score service, each with its unit, and the per-address count of
// submissions that enforces the rate.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// What one submission may be.
static const int64_t MOST_BODY_BYTES = 1024 * 1024;
static const int32_t MOST_NAME_CHARACTERS = 12;
// Four hours of play at the game's 40 passes a second.
static const int32_t MOST_PASSES = 576000;

// What one verification may take, in a process of its own.
static const int32_t VERIFY_CPU_SECONDS = 10;
static const int64_t VERIFY_MEMORY_BYTES = 256 * 1024 * 1024;
static const int32_t VERIFY_WALL_SECONDS = 30;
// Replays are batch work: they yield the processors to the service's answers (and to the
// database) whenever both want them, and take whatever is left.
static const int32_t VERIFY_NICENESS = 10;
// A stored reason at most: a runner's message is cut to this.
static const int32_t MOST_REASON_BYTES = 500;
// What the runner may write back (its summary, but for its list of ended games, and its
// messages).
static const int64_t MOST_RUNNER_OUTPUT_BYTES = 64 * 1024;

// The defaults of the options.
static const int32_t DEFAULT_RATE_PER_MINUTE = 10;
static const int32_t DEFAULT_QUEUE_GAMES = 1000;
static const int32_t MOST_WORKERS = 64;

// Connections: a client that sends nothing for this long is dropped; one whose request (headers
// and body) takes longer than this is dropped too, however steadily it trickles.
static const int32_t IDLE_CONNECTION_SECONDS = 10;
static const int32_t MOST_REQUEST_SECONDS = 20;
static const int32_t MOST_CONNECTIONS = 512;
static const int32_t MOST_CONNECTIONS_PER_ADDRESS = 32;
static const int32_t HTTP_THREADS = 4;
// The request's headers and the server's buffers, per connection.
static const int32_t CONNECTION_MEMORY_BYTES = 64 * 1024;

// What an answer tells a client to wait before it tries again, in seconds.
static const int32_t BUSY_RETRY_SECONDS = 30;
static const int32_t DATABASE_RETRY_SECONDS = 10;

// Fairness: pending games are replayed round-robin across senders, counting each sender's games
// of this last while.
static const int32_t FAIR_TURN_SECONDS = 3600;

// How often an idle worker looks for games another service took in, in milliseconds.
static const int32_t WORKER_POLL_MS = 1000;

// The table's length: at most, and when not asked.
static const int32_t MOST_TABLE_ENTRIES = 100;
static const int32_t DEFAULT_TABLE_ENTRIES = 10;

// Submissions per address in the last minute.
struct RateLimit {
    int32_t perMinute;  // 0: no limit
    std::mutex lock;
    std::map<std::string, std::vector<int64_t> > sent;  // address -> times, in ms, oldest first
    int64_t lastSweep;
};

static const int64_t RATE_WINDOW_MS = 60 * 1000;

void startRateLimit(RateLimit& limit, int32_t perMinute);

// What the limits count an address as: an IPv4 address as itself, an IPv6 one by its /64 (the
// block one household or server is given), written "PREFIX::/64".
std::string addressKey(const std::string& address);

// Counts a submission from address at nowMs. Returns 0 when it is within the rate, else the
// seconds until the address may send again (and the submission is not counted).
int32_t countSubmission(RateLimit& limit, const std::string& address, int64_t nowMs);
