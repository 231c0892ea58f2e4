// The workers: each claims the oldest pending game, replays it and records the verdict, then
// the next; an idle one sleeps until a game comes in, or looks again after a while.
#include <cstdio>

#include "scores/json.h"
#include "scores/service.h"
#include "scores/store.h"

// Reads stopping under wakeLock, the lock stopWorkers sets it under, so a stop that comes before
// the wait is seen here rather than slept through. The wait ends on wakeWorker, on stopWorkers, on
// a spurious wakeup or after ms.
static void sleepFor(Service& service, int32_t ms) {
    std::unique_lock<std::mutex> hold(service.wakeLock);
    if (service.stopping) return;
    service.wake.wait_for(hold, std::chrono::milliseconds(ms));
}

static void runWorker(Service& service, int32_t worker) {
    Store* store = nullptr;
    // A database that refuses is said once, and again once it takes games.
    int32_t refused = 0;
    // The store is opened lazily and kept across games. A failed open is reported on every try and
    // retried after each poll interval.
    while (!service.stopping) {
        if (store == nullptr) {
            std::string error;
            store = openStore(service.options.db, error);
            if (store == nullptr) {
                std::fprintf(stderr, "eggrun-scores: worker %d: %s\n", worker, error.c_str());
                sleepFor(service, WORKER_POLL_MS);
                continue;
            }
        }
        ClaimedGame game;
        int32_t claimed = storeClaimGame(store, game);
        // STORE_MISSING means no game is pending. It also counts as the database working again, so
        // it clears refused.
        if (claimed == STORE_MISSING) {
            if (refused) std::fprintf(stderr, "eggrun-scores: worker %d: the database takes games again\n", worker);
            refused = 0;
            sleepFor(service, WORKER_POLL_MS);
            continue;
        }
        if (claimed != STORE_DONE) {
            countDatabaseError(service.metrics);
            if (!refused) {
                std::fprintf(stderr, "eggrun-scores: worker %d: the database refused: %s\n", worker,
                             storeLastError(store).c_str());
            }
            refused = 1;
            sleepFor(service, WORKER_POLL_MS);
            continue;
        }
        if (refused) std::fprintf(stderr, "eggrun-scores: worker %d: the database takes games again\n", worker);
        refused = 0;
        // The replay can end early when stopping is set. Releasing the claim then leaves the game
        // for a later run, and the verdict is neither counted nor written.
        Verdict verdict = verifyGame(service.verifier, game, worker, service.stopping);
        if (service.stopping) {
            storeReleaseClaim(store);
            break;
        }
        countVerdict(service.metrics, verdict);
        // The storeFailGame call records this attempt's reason. game.tries counts the tries before
        // this one: with tries at 2, this failure is the third, and the message reports 3.
        if (verdict.status == GAME_PENDING) {
            // The service's own fault, not the game's: it stays pending for a later try, and is
            // held for the operator once it has failed too often.
            std::fprintf(stderr, "eggrun-scores: worker %d: game %s not verified: %s\n", worker, game.id.c_str(),
                         verdict.reason.c_str());
            if (storeFailGame(store, game.id, capReason(verdict.reason)) != STORE_DONE) {
                std::fprintf(stderr, "eggrun-scores: worker %d: the database refused: %s\n", worker,
                             storeLastError(store).c_str());
            } else if (game.tries + 1 >= MOST_SERVICE_TRIES) {
                std::fprintf(stderr,
                             "eggrun-scores: game %s held for the operator after %d tries: eggrun-scores --requeue held "
                             "queues it again\n",
                             game.id.c_str(), game.tries + 1);
            }
            // Sleeping after a failure keeps a broken runner from being retried in a tight loop.
            sleepFor(service, WORKER_POLL_MS);
            continue;
        }
        // Only final verdicts get a decision time; pending ones never reach this line.
        verdict.decided = isoTimeNow();
        verdict.reason = capReason(verdict.reason);
        if (storeDecideGame(store, game.id, verdict) != STORE_DONE) {
            std::fprintf(stderr, "eggrun-scores: worker %d: the verdict on game %s could not be written: %s\n", worker,
                         game.id.c_str(), storeLastError(store).c_str());
            sleepFor(service, WORKER_POLL_MS);
        } else if (verdict.status == GAME_VERIFIED) {
            std::fprintf(stderr, "eggrun-scores: game %s verified: score %d, level %d\n", game.id.c_str(), verdict.score,
                         verdict.level);
        } else {
            std::fprintf(stderr, "eggrun-scores: game %s rejected: %s\n", game.id.c_str(), verdict.reason.c_str());
        }
    }
    closeStore(store);
}

// Starts one thread per configured worker. Each gets its index, which verifyGame uses to keep that
// worker's files apart from the others'.
void startWorkers(Service& service) {
    for (int32_t worker = 0; worker < service.options.workers; ++worker) {
        service.workers.emplace_back(runWorker, std::ref(service), worker);
    }
}

void wakeWorker(Service& service) { service.wake.notify_one(); }

// Setting stopping under wakeLock pairs with the check in sleepFor, and notify_all wakes every
// sleeping worker. Each join then waits for that worker to leave its loop, including any replay
// that sees stopping and ends.
void stopWorkers(Service& service) {
    {
        std::lock_guard<std::mutex> hold(service.wakeLock);
        service.stopping = 1;
    }
    service.wake.notify_all();
    for (std::thread& worker : service.workers) worker.join();
    service.workers.clear();
}
