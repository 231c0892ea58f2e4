// The high-score service as a whole: its options, its parts and the workers that verify.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scores/limits.h"
#include "scores/metrics.h"
#include "scores/verify.h"

struct ServiceOptions {
    std::string listen = "127.0.0.1:8000";
    std::string db;        // "" for the default file
    std::string site;      // "" serves no files
    std::string levels;    // "" takes the built-in game only
    std::string trustProxy;
    int32_t rate = DEFAULT_RATE_PER_MINUTE;
    int32_t queue = DEFAULT_QUEUE_GAMES;
    int32_t workers = 0;   // 0: one per processor
    std::string runner;    // "" for eggrun-sim beside the service
    std::string assets;    // "" for the working directory
    // The operator's acts, each instead of serving: "" for none.
    std::string requeue;       // "held" or "all"
    std::string hide;          // a game's id
    std::string blockAddress;  // an address (an IPv6 one stands for its /64)
    std::string blockName;
};

struct Service {
    ServiceOptions options;
    Verifier verifier;
    RateLimit rate;
    Metrics metrics;
    std::string siteRoot;  // the site's folder as a real path, "" for none
    std::atomic<int> stopping{0};
    // The workers sleep on wake until a game comes in or the poll's time is up.
    std::mutex wakeLock;
    std::condition_variable wake;
    std::vector<std::thread> workers;
};

// Starts options.workers threads, each with its own store, claiming and verifying games.
void startWorkers(Service& service);
// Tells a worker a game came in.
void wakeWorker(Service& service);
// Stops them after the game each is on (a replay under way is stopped; its game stays pending).
void stopWorkers(Service& service);
