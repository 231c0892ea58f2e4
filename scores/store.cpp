// The store's one door: each call handed to the database the store was opened on.
#include "scores/store.h"

int32_t isPostgresWhere(const std::string& where) {
    return where.compare(0, 13, "postgresql://") == 0 || where.compare(0, 11, "postgres://") == 0;
}

// Every store has a StoreHead as its first member, so the store's pointer can be read as the head
// to reach its kind's calls.
static const StoreKind& kindOf(Store* store) { return *reinterpret_cast<StoreHead*>(store)->kind; }

Store* openStore(const std::string& where, std::string& error) {
    // Anything not a PostgreSQL URL, "" included, is opened as SQLite.
    const StoreKind& kind = isPostgresWhere(where) ? POSTGRES_STORE : SQLITE_STORE;
    return kind.open(where, error);
}

void closeStore(Store* store) {
    // Only closing accepts null. Every other call reads the store's head and needs an open store.
    if (store != nullptr) kindOf(store).close(store);
}

int32_t storeAddGame(Store* store, const NewGame& game, int64_t mostPending) {
    return kindOf(store).addGame(store, game, mostPending);
}
int32_t storeFindGame(Store* store, const std::string& id, GameRecord& record) {
    // Both lookups share the kind's findGame, and the column name picks the query. The PostgreSQL
    // store searches by play only for "play" and by id for any other name.
    return kindOf(store).findGame(store, "id", id, record);
}
int32_t storeFindPlay(Store* store, const std::string& play, GameRecord& record) {
    return kindOf(store).findGame(store, "play", play, record);
}
int32_t storeFindMovie(Store* store, const std::string& id, std::string& movie) {
    return kindOf(store).findMovie(store, id, movie);
}
int32_t storePendingCount(Store* store, int64_t& count) { return kindOf(store).pendingCount(store, count); }
int32_t storeOldestPending(Store* store, std::string& submitted) { return kindOf(store).oldestPending(store, submitted); }
int32_t storeClaimGame(Store* store, ClaimedGame& game) { return kindOf(store).claimGame(store, game); }
int32_t storeDecideGame(Store* store, const std::string& id, const Verdict& verdict) {
    return kindOf(store).decideGame(store, id, verdict);
}
void storeReleaseClaim(Store* store) { kindOf(store).releaseClaim(store); }
int32_t storeFailGame(Store* store, const std::string& id, const std::string& reason) {
    return kindOf(store).failGame(store, id, reason);
}
int32_t storeRequeue(Store* store, int32_t every, int64_t& count) { return kindOf(store).requeue(store, every, count); }
int32_t storeHideGame(Store* store, const std::string& id) { return kindOf(store).hideGame(store, id); }
int32_t storeBlock(Store* store, const std::string& kind, const std::string& value, const std::string& since) {
    return kindOf(store).block(store, kind, value, since);
}
int32_t storeBlocked(Store* store, const std::string& name, const std::string& client, int32_t& isBlocked) {
    return kindOf(store).blocked(store, name, client, isBlocked);
}
int32_t storeTable(Store* store, const std::string& packDigest, int32_t limit, std::vector<TableEntry>& entries) {
    return kindOf(store).table(store, packDigest, limit, entries);
}
std::string storeLastError(Store* store) { return kindOf(store).lastError(store); }

// GAME_HELD, like any other status not named here, shows as "pending".
const char* statusName(int32_t status) {
    switch (status) {
    case GAME_VERIFIED: return "verified";
    case GAME_REJECTED: return "rejected";
    default: return "pending";
    }
}
