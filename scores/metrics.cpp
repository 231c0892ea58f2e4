// The operator's counts, kept under one lock and written as Prometheus reads them.
#include "scores/metrics.h"

#include <time.h>

#include <cstdio>

// The lock is the one metricsText holds, so a count never lands halfway through a scrape.
// std::map's operator[] starts a status not seen before at 0, so the first 404 makes its entry 1.
void countAnswer(Metrics& metrics, int32_t status) {
    std::lock_guard<std::mutex> hold(metrics.lock);
    metrics.answers[status] += 1;
}

void countVerdict(Metrics& metrics, const Verdict& verdict) {
    std::lock_guard<std::mutex> hold(metrics.lock);
    // A verdict with no kind is counted under "unknown", so it still appears in the verdicts line
    // rather than being dropped.
    metrics.verdicts[verdict.kind != nullptr ? verdict.kind : "unknown"] += 1;
    // A wallMs of 0 means no replay ran, so such a verdict adds to its kind alone and leaves the
    // replay count and both time totals unchanged.
    if (verdict.wallMs > 0) {
        metrics.replays += 1;
        metrics.replayCpuMs += verdict.cpuMs;
        metrics.replayWallMs += verdict.wallMs;
    }
}

void countDatabaseError(Metrics& metrics) {
    std::lock_guard<std::mutex> hold(metrics.lock);
    metrics.databaseErrors += 1;
}

// One metric's help and type lines.
static void describe(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// Writes milliseconds as seconds with three decimals: 1234 gives "1.234" and 5 gives "0.005".
static std::string seconds(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000));
    return text;
}

std::string metricsText(Metrics& metrics, int64_t pending, int64_t oldestAgeSeconds) {
    // The lock is held across the whole text, so all counts come from one moment. The queue
    // figures are the caller's and are not read under it.
    std::lock_guard<std::mutex> hold(metrics.lock);
    std::string out;
    describe(out, "eggrun_scores_pending_games", "gauge", "Games waiting to be verified.");
    out += "eggrun_scores_pending_games " + std::to_string(pending) + "\n";
    describe(out, "eggrun_scores_oldest_pending_seconds", "gauge", "Age of the oldest pending game.");
    out += "eggrun_scores_oldest_pending_seconds " + std::to_string(oldestAgeSeconds) + "\n";
    describe(out, "eggrun_scores_verdicts_total", "counter", "Verdicts by kind (service_fault: tried again).");
    // The map keeps its keys sorted: kinds come out in alphabetical order, and a kind appears only
    // once something has counted it.
    for (const auto& verdict : metrics.verdicts) {
        out += "eggrun_scores_verdicts_total{kind=\"" + verdict.first + "\"} " + std::to_string(verdict.second) + "\n";
    }
    describe(out, "eggrun_scores_replays_total", "counter", "Replays run.");
    out += "eggrun_scores_replays_total " + std::to_string(metrics.replays) + "\n";
    describe(out, "eggrun_scores_replay_cpu_seconds_total", "counter", "Processor time of the replays.");
    out += "eggrun_scores_replay_cpu_seconds_total " + seconds(metrics.replayCpuMs) + "\n";
    describe(out, "eggrun_scores_replay_wall_seconds_total", "counter", "Wall time of the replays.");
    out += "eggrun_scores_replay_wall_seconds_total " + seconds(metrics.replayWallMs) + "\n";
    describe(out, "eggrun_scores_http_answers_total", "counter", "HTTP answers by status.");
    for (const auto& answer : metrics.answers) {
        out += "eggrun_scores_http_answers_total{status=\"" + std::to_string(answer.first) + "\"} " +
               std::to_string(answer.second) + "\n";
    }
    describe(out, "eggrun_scores_database_errors_total", "counter", "Refusals of the database.");
    out += "eggrun_scores_database_errors_total " + std::to_string(metrics.databaseErrors) + "\n";
    return out;
}

// The six numbers are read as the text writes them, then shifted to tm's conventions (years from
// 1900, months from 0). timegm reads them as UTC. Any text without all six fields, "" included,
// gives 0.
int64_t secondsSince(const std::string& isoTime) {
    tm when = {};
    if (std::sscanf(isoTime.c_str(), "%d-%d-%dT%d:%d:%d", &when.tm_year, &when.tm_mon, &when.tm_mday, &when.tm_hour,
                    &when.tm_min, &when.tm_sec) != 6) {
        return 0;
    }
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    int64_t age = static_cast<int64_t>(time(nullptr)) - static_cast<int64_t>(timegm(&when));
    // A time ahead of the clock gives 0, not a negative age.
    return age > 0 ? age : 0;
}
