// The high-score service's store: the games sent, their verdicts and the tables, behind one
// small interface with one file per database (store_sqlite.cpp, store_postgres.cpp). Every
// query is parameterised. A Store is one connection: each thread opens its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum GameStatus {
    GAME_PENDING = 0,
    GAME_VERIFIED = 1,
    GAME_REJECTED = 2,
    // The service itself failed to replay it (its runner missing, a busy host) too many times
    // in a row: it waits for the operator to queue it again, and counts as pending to players.
    GAME_HELD = 3,
};

// How many times a game the service fails to replay is tried before it is held.
static const int32_t MOST_SERVICE_TRIES = 3;

// A game as sent: what goes into the store before the 202.
struct NewGame {
    std::string id;          // the lower-case hex SHA-256 of the movie
    std::string play;        // the hex SHA-256 of its play alone: two bodies of one play are one game
    std::string name;
    std::string packDigest;  // "" for the built-in layouts
    std::string packName;
    std::string movie;
    std::string submitted;   // ISO 8601 UTC
    std::string client;      // the sender's address as the limits count it, for the operator's blocks
};

// A game's record as the store keeps it.
struct GameRecord {
    std::string id;
    int32_t status;
    std::string name;
    std::string packDigest;
    std::string packName;
    int32_t score, level, passes;  // once verified
    std::string reason;             // once rejected
    std::string submitted;
    std::string decided;            // "" while pending
    int32_t tries;                  // replays the service failed on its own account
};

// A game taken from the store to verify.
struct ClaimedGame {
    std::string id;
    std::string movie;
    int32_t tries;  // the service's own failures on it so far
};

// The verdict on a claimed game.
struct Verdict {
    int32_t status;  // GAME_VERIFIED or GAME_REJECTED
    int32_t score, level, passes;
    std::string reason;
    std::string decided;
    const char* kind;         // the verdict in a word, for the operator's counts: "verified", "end", ...
    int64_t cpuMs, wallMs;    // what the replay took, 0 when none ran
};

struct TableEntry {
    std::string name;
    int32_t score, level;
    std::string id;
    std::string decided;
};

enum StoreAnswer {
    STORE_DONE = 0,     // done, or found
    STORE_MISSING = 1,  // no such game (or, for a claim, none pending)
    STORE_EXISTS = 2,   // the game was sent before
    STORE_DOWN = 3,     // the database refused: unreachable, full or failing
    STORE_FULL = 4,     // as many games as the queue holds are waiting already
};

struct Store;

// What each database provides; store.cpp hands every call to it.
struct StoreKind {
    Store* (*open)(const std::string& where, std::string& error);
    void (*close)(Store* store);
    int32_t (*addGame)(Store* store, const NewGame& game, int64_t mostPending);
    int32_t (*findGame)(Store* store, const std::string& column, const std::string& key, GameRecord& record);
    int32_t (*findMovie)(Store* store, const std::string& id, std::string& movie);
    int32_t (*pendingCount)(Store* store, int64_t& count);
    int32_t (*oldestPending)(Store* store, std::string& submitted);
    int32_t (*claimGame)(Store* store, ClaimedGame& game);
    int32_t (*decideGame)(Store* store, const std::string& id, const Verdict& verdict);
    void (*releaseClaim)(Store* store);
    int32_t (*failGame)(Store* store, const std::string& id, const std::string& reason);
    int32_t (*requeue)(Store* store, int32_t every, int64_t& count);
    int32_t (*hideGame)(Store* store, const std::string& id);
    int32_t (*block)(Store* store, const std::string& kind, const std::string& value, const std::string& since);
    int32_t (*blocked)(Store* store, const std::string& name, const std::string& client, int32_t& isBlocked);
    int32_t (*table)(Store* store, const std::string& packDigest, int32_t limit, std::vector<TableEntry>& entries);
    std::string (*lastError)(Store* store);
};

extern const StoreKind SQLITE_STORE;
extern const StoreKind POSTGRES_STORE;

// Every store starts with this: its kind's calls.
struct StoreHead {
    const StoreKind* kind;
};

// Whether where names a PostgreSQL database ("postgresql://..." or "postgres://...").
int32_t isPostgresWhere(const std::string& where);

// Opens the store at where (an SQLite file, made with its folder when missing, or a
// PostgreSQL URL), making the schema when it is missing. Null with error set when it cannot.
Store* openStore(const std::string& where, std::string& error);
void closeStore(Store* store);

// Puts a new game in the store as pending, durably, before it returns STORE_DONE;
// STORE_EXISTS when a game with its id or its play is there already; STORE_FULL when
// mostPending games are pending already (counted and added in one step, so a burst never
// overfills the queue).
int32_t storeAddGame(Store* store, const NewGame& game, int64_t mostPending);
int32_t storeFindGame(Store* store, const std::string& id, GameRecord& record);
// The game whose play has this digest.
int32_t storeFindPlay(Store* store, const std::string& play, GameRecord& record);
int32_t storeFindMovie(Store* store, const std::string& id, std::string& movie);
int32_t storePendingCount(Store* store, int64_t& count);
// When the oldest pending game was sent ("" when none is).
int32_t storeOldestPending(Store* store, std::string& submitted);

// Takes the next pending game no other worker holds, round-robin across senders (each one's
// oldest first, then each one's second ...) (in this service or, on PostgreSQL, any
// other on the same database): STORE_MISSING when there is none. The claim lasts until
// storeDecideGame or storeReleaseClaim; a service that dies meanwhile leaves the game pending.
// One claim at a time per Store.
int32_t storeClaimGame(Store* store, ClaimedGame& game);
// Records the verdict on the claimed game and ends the claim. A game is decided once only.
int32_t storeDecideGame(Store* store, const std::string& id, const Verdict& verdict);
// Ends the claim, leaving the game pending.
void storeReleaseClaim(Store* store);
// Ends the claim on a game the service could not replay on its own account: counted, it
// stays pending for another try, and is held once it has failed MOST_SERVICE_TRIES times.
int32_t storeFailGame(Store* store, const std::string& id, const std::string& reason);

// The operator's act: puts the held games (every: every decided game too, as after an upgrade
// of the game) back in the queue, their verdicts and tries forgotten; count says how many.
int32_t storeRequeue(Store* store, int32_t every, int64_t& count);

// The operator's act: takes a game out of every table (it stays, with its recording);
// STORE_MISSING for an unknown id.
int32_t storeHideGame(Store* store, const std::string& id);
// The operator's act: refuses further games from a sender, kind "address" (as addressKey
// writes it) or "name".
int32_t storeBlock(Store* store, const std::string& kind, const std::string& value, const std::string& since);
// Whether a game sent under name from client is refused by a block.
int32_t storeBlocked(Store* store, const std::string& name, const std::string& client, int32_t& isBlocked);

// The verified games of a pack ("" for the built-in layouts), best score first; equal scores
// rank the one decided first higher.
int32_t storeTable(Store* store, const std::string& packDigest, int32_t limit, std::vector<TableEntry>& entries);

// What the database last said, for the operator's log.
std::string storeLastError(Store* store);

// The status's name in answers: "pending", "verified", "rejected" (a held game is pending to
// the player).
const char* statusName(int32_t status);
