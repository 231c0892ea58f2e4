// The service's counts for its operator: answers by status, verdicts by kind, the replays'
// processor and wall time, the database's refusals; written in Prometheus's text format.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "scores/store.h"

struct Metrics {
    std::mutex lock;
    std::map<int32_t, int64_t> answers;        // by HTTP status
    std::map<std::string, int64_t> verdicts;   // by kind: "verified", "end", "service_fault" ...
    int64_t replays;
    int64_t replayCpuMs;
    int64_t replayWallMs;
    int64_t databaseErrors;
};

// The HTTP edge counts each answer it sends.
void countAnswer(Metrics& metrics, int32_t status);
// A worker counts each verdict, and the replay's times when one ran.
void countVerdict(Metrics& metrics, const Verdict& verdict);
// Any part counts each refusal of the database.
void countDatabaseError(Metrics& metrics);

// The whole text of GET /api/metrics: the counts, and the queue as the store gave it (pending
// games, and the oldest one's age in seconds, 0 for none).
std::string metricsText(Metrics& metrics, int64_t pending, int64_t oldestAgeSeconds);

// Seconds from an ISO 8601 UTC time as the service writes them until now; 0 for "".
int64_t secondsSince(const std::string& isoTime);
