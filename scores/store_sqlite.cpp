// The store in an SQLite file: WAL, every commit synced before it returns. One service owns a
// file; its workers' claims are kept in the service's memory, so a service that stops leaves
// its claimed games pending for the next start.
#include <sqlite3.h>

#include <mutex>
#include <set>

#include "files/folders.h"
#include "scores/json.h"
#include "scores/limits.h"
#include "scores/store.h"

// How long a statement waits for another connection's write to finish, in milliseconds.
static const int32_t SQLITE_BUSY_WAIT_MS = 5000;

// Columns added since the first schema: a database made before them gains them on opening
// (SQLite has no "ADD COLUMN IF NOT EXISTS": the one already there is an error to pass over).
static const char* const ADDED_COLUMNS[] = {
    "ALTER TABLE games ADD COLUMN play TEXT",
    "ALTER TABLE games ADD COLUMN tries INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE games ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE games ADD COLUMN client TEXT",
    nullptr,
};

// Run in order on every opening; entry 1 is the games table, which sqliteOpen also runs alone
// before ADDED_COLUMNS. Each statement is idempotent, so running the list on an existing file
// changes nothing already there. games_table follows the ORDER BY of sqliteTable, and
// games_pending the lookups by status in seq order.
static const char* const SCHEMA[] = {
    "PRAGMA journal_mode=WAL",
    "CREATE TABLE IF NOT EXISTS games ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " id TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " pack TEXT NOT NULL,"
    " pack_name TEXT NOT NULL,"
    " movie BLOB NOT NULL,"
    " status INTEGER NOT NULL,"
    " score INTEGER, level INTEGER, passes INTEGER, reason TEXT,"
    " submitted TEXT NOT NULL,"
    " decided TEXT, play TEXT, tries INTEGER NOT NULL DEFAULT 0, hidden INTEGER NOT NULL DEFAULT 0, client TEXT)",
    "CREATE TABLE IF NOT EXISTS blocks (kind TEXT NOT NULL, value TEXT NOT NULL, since TEXT NOT NULL,"
    " PRIMARY KEY (kind, value))",
    "CREATE UNIQUE INDEX IF NOT EXISTS games_play ON games (play)",
    "CREATE INDEX IF NOT EXISTS games_submitted ON games (submitted)",
    "CREATE INDEX IF NOT EXISTS games_pending ON games (status, seq)",
    "CREATE INDEX IF NOT EXISTS games_table ON games (pack, status, score DESC, decided, seq)",
    nullptr,
};

// One open connection with its worker's claim. head comes first so that asSqlite can turn the
// Store pointer callers hold back into this. The connection is opened without SQLite's own mutex,
// so one store is used by one thread at a time.
struct SqliteStore {
    StoreHead head;
    sqlite3* db;
    std::string claimed;  // the game this store's worker holds; "" for none
    // Message of the last failure, read through sqliteLastError; it stays until the next failure
    // overwrites it.
    std::string error;
};

// The games claimed by the workers of this process.
static std::mutex claimsLock;
// Shared by every store in the process and touched only under claimsLock. A game id is in it from
// sqliteClaimGame until its worker releases, decides or fails it, or closes its store.
static std::set<std::string> claims;

static SqliteStore* asSqlite(Store* store) { return reinterpret_cast<SqliteStore*>(store); }

// Notes the database's message and gives the answer for a failure.
static int32_t failed(SqliteStore* store) {
    store->error = sqlite3_errmsg(store->db);
    // Every SQLite failure in this store answers STORE_DOWN; the detail is left in error.
    return STORE_DOWN;
}

// A prepared statement that is finalised when it goes out of scope.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    // sqlite3_finalize accepts a null handle, so a failed prepare leaves nothing to undo, and each
    // early return below finalises through this.
    ~Statement() { sqlite3_finalize(handle); }
};

static int prepare(SqliteStore* store, Statement& statement, const char* sql) {
    // 1 when the statement compiled; -1 reads the SQL up to its terminating zero.
    return sqlite3_prepare_v2(store->db, sql, -1, &statement.handle, nullptr) == SQLITE_OK;
}

static void bindText(Statement& statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT has SQLite copy the bytes at once, so the string may go before the step;
    // the explicit length keeps any zero bytes inside the text.
    sqlite3_bind_text(statement.handle, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

static std::string columnText(Statement& statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement.handle, column);
    // A NULL column gives "", so callers cannot tell NULL from empty text; the byte count is read
    // after the text call, so it counts the text form.
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement.handle, column));
}

static std::string columnBlob(Statement& statement, int column) {
    const void* bytes = sqlite3_column_blob(statement.handle, column);
    int size = sqlite3_column_bytes(statement.handle, column);
    // An empty blob also comes back as a null pointer, so empty and NULL both give "".
    return bytes == nullptr ? std::string() : std::string(static_cast<const char*>(bytes), size);
}

static void sqliteClose(Store* base) {
    SqliteStore* store = asSqlite(base);
    // The claim goes before the connection, or its id would stay in claims and no worker of this
    // process would claim that game again.
    storeReleaseClaim(base);
    sqlite3_close(store->db);
    delete store;
}

static Store* sqliteOpen(const std::string& where, std::string& error) {
    size_t slash = where.rfind('/');
    // Only a path with a folder part makes folders: "scores.db" and "/scores.db" make none.
    if (slash != std::string::npos && slash > 0 && !makeFolders(where.substr(0, slash), PRIVATE_FOLDER)) {
        error = "cannot make the folder of " + where;
        return nullptr;
    }
    SqliteStore* store = new SqliteStore{};
    store->head.kind = &SQLITE_STORE;
    if (sqlite3_open_v2(where.c_str(), &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // open_v2 can hand back a connection even when it fails; its message is used when there is
        // one, and sqlite3_close on null does nothing.
        error = "cannot open " + where + ": " + (store->db != nullptr ? sqlite3_errmsg(store->db) : "out of memory");
        sqlite3_close(store->db);
        delete store;
        return nullptr;
    }
    // Without this, a write meeting another connection's lock fails at once with SQLITE_BUSY
    // instead of waiting up to five seconds.
    sqlite3_busy_timeout(store->db, SQLITE_BUSY_WAIT_MS);
    // WAL with every commit synced: a game answered 202 survives a crash of the service or the
    // machine.
    sqlite3_exec(store->db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // The table first, then the columns it may lack, then the indexes that read them.
    sqlite3_exec(store->db, SCHEMA[1], nullptr, nullptr, nullptr);
    // Errors are passed over: on a new file the table just made already has these columns, and
    // adding a column that exists fails.
    for (int i = 0; ADDED_COLUMNS[i] != nullptr; ++i) sqlite3_exec(store->db, ADDED_COLUMNS[i], nullptr, nullptr, nullptr);
    for (int i = 0; SCHEMA[i] != nullptr; ++i) {
        if (sqlite3_exec(store->db, SCHEMA[i], nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = "cannot use " + where + " as the scores database: " + sqlite3_errmsg(store->db);
            sqlite3_close(store->db);
            delete store;
            return nullptr;
        }
    }
    return reinterpret_cast<Store*>(store);
}

static int32_t sqlitePendingCount(Store* base, int64_t& count) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    // Uses the same connection, so inside sqliteAddGame's transaction it counts what that
    // transaction sees.
    if (!prepare(store, statement, "SELECT count(*) FROM games WHERE status = ?1")) return failed(store);
    sqlite3_bind_int(statement.handle, 1, GAME_PENDING);
    if (sqlite3_step(statement.handle) != SQLITE_ROW) return failed(store);
    count = sqlite3_column_int64(statement.handle, 0);
    return STORE_DONE;
}

// Runs one statement without parameters; 1 when it went through.
static int execute(SqliteStore* store, const char* sql) { return sqlite3_exec(store->db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

static int32_t sqliteAddGame(Store* base, const NewGame& game, int64_t mostPending) {
    SqliteStore* store = asSqlite(base);
    // The write lock is taken before the count: no other connection adds between the two.
    if (!execute(store, "BEGIN IMMEDIATE")) return failed(store);
    int64_t pending = 0;
    int32_t answer = sqlitePendingCount(base, pending);
    // The limit is reached at equality: with mostPending 100 and 100 games waiting, the new one is
    // refused as STORE_FULL.
    if (answer == STORE_DONE && pending >= mostPending) answer = STORE_FULL;
    if (answer == STORE_DONE) {
        Statement statement;
        // DO NOTHING covers both unique keys: an id or a play already stored leaves no change,
        // which sqlite3_changes then reports as STORE_EXISTS.
        if (!prepare(store, statement,
                     "INSERT INTO games (id, name, pack, pack_name, movie, status, submitted, play, client)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, ?7, ?8) ON CONFLICT DO NOTHING")) {
            answer = failed(store);
        } else {
            bindText(statement, 1, game.id);
            bindText(statement, 2, game.name);
            bindText(statement, 3, game.packDigest);
            bindText(statement, 4, game.packName);
            sqlite3_bind_blob(statement.handle, 5, game.movie.data(), static_cast<int>(game.movie.size()), SQLITE_TRANSIENT);
            bindText(statement, 6, game.submitted);
            bindText(statement, 8, game.client);
            // An empty play is stored as NULL, and the unique index games_play lets any number of
            // NULLs through, so only games that carry a play can clash.
            if (game.play.empty()) {
                sqlite3_bind_null(statement.handle, 7);
            } else {
                bindText(statement, 7, game.play);
            }
            if (sqlite3_step(statement.handle) != SQLITE_DONE) {
                answer = failed(store);
            } else if (sqlite3_changes(store->db) == 0) {
                answer = STORE_EXISTS;
            }
        }
    }
    if (answer == STORE_DONE && !execute(store, "COMMIT")) answer = failed(store);
    // Every answer but STORE_DONE rolls back, STORE_FULL and STORE_EXISTS included, as does a
    // failed COMMIT, so no insert is left half done.
    if (answer != STORE_DONE) execute(store, "ROLLBACK");
    return answer;
}

static int32_t sqliteFindGame(Store* base, const std::string& column, const std::string& id, GameRecord& record) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    static const char BY_ID[] = "SELECT id, status, name, pack, pack_name, score, level, passes, reason, submitted, decided, tries"
                                " FROM games WHERE id = ?1";
    static const char BY_PLAY[] = "SELECT id, status, name, pack, pack_name, score, level, passes, reason, submitted, decided, tries"
                                  " FROM games WHERE play = ?1";
    // Any column name but "play" looks up by id.
    if (!prepare(store, statement, column == "play" ? BY_PLAY : BY_ID)) return failed(store);
    bindText(statement, 1, id);
    int step = sqlite3_step(statement.handle);
    if (step == SQLITE_DONE) return STORE_MISSING;
    if (step != SQLITE_ROW) return failed(store);
    record.id = columnText(statement, 0);
    record.status = sqlite3_column_int(statement.handle, 1);
    record.name = columnText(statement, 2);
    record.packDigest = columnText(statement, 3);
    record.packName = columnText(statement, 4);
    // score, level and passes are NULL until a game is verified; sqlite3_column_int reads NULL as
    // 0.
    record.score = sqlite3_column_int(statement.handle, 5);
    record.level = sqlite3_column_int(statement.handle, 6);
    record.passes = sqlite3_column_int(statement.handle, 7);
    record.reason = columnText(statement, 8);
    record.submitted = columnText(statement, 9);
    record.decided = columnText(statement, 10);
    record.tries = sqlite3_column_int(statement.handle, 11);
    return STORE_DONE;
}

static int32_t sqliteFindMovie(Store* base, const std::string& id, std::string& movie) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    if (!prepare(store, statement, "SELECT movie FROM games WHERE id = ?1")) return failed(store);
    bindText(statement, 1, id);
    int step = sqlite3_step(statement.handle);
    if (step == SQLITE_DONE) return STORE_MISSING;
    if (step != SQLITE_ROW) return failed(store);
    movie = columnBlob(statement, 0);
    return STORE_DONE;
}

static int32_t sqliteOldestPending(Store* base, std::string& submitted) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    // seq only grows (AUTOINCREMENT), so the lowest pending seq is the game waiting longest.
    if (!prepare(store, statement, "SELECT submitted FROM games WHERE status = ?1 ORDER BY seq LIMIT 1")) return failed(store);
    sqlite3_bind_int(statement.handle, 1, GAME_PENDING);
    int step = sqlite3_step(statement.handle);
    if (step != SQLITE_ROW && step != SQLITE_DONE) return failed(store);
    // No pending game is not a failure: submitted comes back empty with STORE_DONE.
    submitted = step == SQLITE_ROW ? columnText(statement, 0) : "";
    return STORE_DONE;
}

static int32_t sqliteClaimGame(Store* base, ClaimedGame& game) {
    SqliteStore* store = asSqlite(base);
    // The earlier claim is dropped before claimsLock is taken, because sqliteReleaseClaim takes
    // the same non-recursive mutex itself.
    storeReleaseClaim(base);
    // The lock is held through the query and the insert, so two workers cannot pick the same id
    // between reading and claiming.
    std::lock_guard<std::mutex> hold(claimsLock);
    // Every other claim is one of the oldest pending games at most: one more than they are
    // is enough to find one free.
    Statement statement;
    // Round-robin across senders: a game's turn is its place among its sender's games of the
    // last while, so each sender's first game goes before anyone's second.
    if (!prepare(store, statement,
                 "SELECT id, movie, tries FROM (SELECT id, movie, tries, seq, status,"
                 " row_number() OVER (PARTITION BY client ORDER BY seq) AS turn FROM games"
                 " WHERE status = ?1 OR submitted >= ?3) WHERE status = ?1 ORDER BY turn, seq LIMIT ?2")) {
        return failed(store);
    }
    // Example: sender A has pending games seq 1, 2, 3 and sender B has seq 4, none sent lately.
    // The turns are A1=1, A2=2, A3=3, B4=1, so the order is 1, 4, 2, 3. Games sent within
    // FAIR_TURN_SECONDS still count toward a sender's turns whatever their status, which pushes
    // back a sender who just sent one.
    sqlite3_bind_int(statement.handle, 1, GAME_PENDING);
    bindText(statement, 3, isoTimeAgo(FAIR_TURN_SECONDS));
    // With two ids already claimed, the query reads three rows, and at least one of those is free.
    sqlite3_bind_int64(statement.handle, 2, static_cast<sqlite3_int64>(claims.size()) + 1);
    int step;
    while ((step = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        std::string id = columnText(statement, 0);
        // Claimed by another worker of this process, so the next row is tried.
        if (claims.count(id) != 0) continue;
        game.id = id;
        game.movie = columnBlob(statement, 1);
        game.tries = sqlite3_column_int(statement.handle, 2);
        claims.insert(id);
        store->claimed = id;
        return STORE_DONE;
    }
    // STORE_MISSING when every row read was claimed or nothing is pending.
    return step == SQLITE_DONE ? STORE_MISSING : failed(store);
}

static int32_t sqliteDecideGame(Store* base, const std::string& id, const Verdict& verdict) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    // status = ?8 lets the verdict land only on a game still pending. On one already decided or
    // held it updates no row, yet still answers STORE_DONE.
    if (!prepare(store, statement,
                 "UPDATE games SET status = ?2, score = ?3, level = ?4, passes = ?5, reason = ?6, decided = ?7"
                 " WHERE id = ?1 AND status = ?8")) {
        return failed(store);
    }
    bindText(statement, 1, id);
    sqlite3_bind_int(statement.handle, 2, verdict.status);
    // A verified game gets its numbers and no reason; any other status clears the numbers and
    // stores the reason.
    if (verdict.status == GAME_VERIFIED) {
        sqlite3_bind_int(statement.handle, 3, verdict.score);
        sqlite3_bind_int(statement.handle, 4, verdict.level);
        sqlite3_bind_int(statement.handle, 5, verdict.passes);
        sqlite3_bind_null(statement.handle, 6);
    } else {
        sqlite3_bind_null(statement.handle, 3);
        sqlite3_bind_null(statement.handle, 4);
        sqlite3_bind_null(statement.handle, 5);
        bindText(statement, 6, verdict.reason);
    }
    bindText(statement, 7, verdict.decided);
    sqlite3_bind_int(statement.handle, 8, GAME_PENDING);
    int32_t answer = sqlite3_step(statement.handle) == SQLITE_DONE ? STORE_DONE : failed(store);
    // A verdict that could not be written leaves the game pending: it is claimed again later.
    storeReleaseClaim(base);
    return answer;
}

static void sqliteReleaseClaim(Store* base) {
    SqliteStore* store = asSqlite(base);
    // With nothing held, the lock is not taken, so sqliteClaimGame, sqliteClose and the decide and
    // fail paths can all call this freely.
    if (store->claimed.empty()) return;
    std::lock_guard<std::mutex> hold(claimsLock);
    claims.erase(store->claimed);
    store->claimed.clear();
}

static int32_t sqliteFailGame(Store* base, const std::string& id, const std::string& reason) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    int32_t answer = STORE_DONE;
    // SET reads the row's old tries throughout, so the CASE tests the count after this failure.
    // With a limit of 3, a game at tries 2 becomes 3 and is held, while one at tries 1 stays
    // pending for another claim.
    if (!prepare(store, statement,
                 "UPDATE games SET tries = tries + 1, reason = ?2,"
                 " status = CASE WHEN tries + 1 >= ?3 THEN ?4 ELSE status END WHERE id = ?1 AND status = ?5")) {
        answer = failed(store);
    } else {
        bindText(statement, 1, id);
        bindText(statement, 2, reason);
        sqlite3_bind_int(statement.handle, 3, MOST_SERVICE_TRIES);
        sqlite3_bind_int(statement.handle, 4, GAME_HELD);
        sqlite3_bind_int(statement.handle, 5, GAME_PENDING);
        if (sqlite3_step(statement.handle) != SQLITE_DONE) answer = failed(store);
    }
    // The claim goes whether or not the update was written, so another worker may take the game
    // again.
    storeReleaseClaim(base);
    return answer;
}

static int32_t sqliteRequeue(Store* base, int32_t every, int64_t& count) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    // every = 1 puts back each game not pending, verified ones too, with its verdict cleared; any
    // other value puts back only held games. tries restarts at 0, so a requeued game gets its full
    // count of tries again.
    if (!prepare(store, statement,
                 "UPDATE games SET status = ?1, tries = 0, score = NULL, level = NULL, passes = NULL, reason = NULL,"
                 " decided = NULL WHERE status = ?2 OR (?3 = 1 AND status <> ?1)")) {
        return failed(store);
    }
    sqlite3_bind_int(statement.handle, 1, GAME_PENDING);
    sqlite3_bind_int(statement.handle, 2, GAME_HELD);
    sqlite3_bind_int(statement.handle, 3, every);
    if (sqlite3_step(statement.handle) != SQLITE_DONE) return failed(store);
    // Counts only the rows this UPDATE changed, so games already pending are not included.
    count = sqlite3_changes(store->db);
    return STORE_DONE;
}

static int32_t sqliteHideGame(Store* base, const std::string& id) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    if (!prepare(store, statement, "UPDATE games SET hidden = 1 WHERE id = ?1")) return failed(store);
    bindText(statement, 1, id);
    if (sqlite3_step(statement.handle) != SQLITE_DONE) return failed(store);
    // A row already hidden still counts as changed, so only an unknown id gives STORE_MISSING.
    return sqlite3_changes(store->db) == 0 ? STORE_MISSING : STORE_DONE;
}

static int32_t sqliteBlock(Store* base, const std::string& kind, const std::string& value, const std::string& since) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    // A value already blocked under the same kind keeps its first since, and the call still
    // answers STORE_DONE.
    if (!prepare(store, statement, "INSERT INTO blocks (kind, value, since) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING")) {
        return failed(store);
    }
    bindText(statement, 1, kind);
    bindText(statement, 2, value);
    bindText(statement, 3, since);
    return sqlite3_step(statement.handle) == SQLITE_DONE ? STORE_DONE : failed(store);
}

static int32_t sqliteBlocked(Store* base, const std::string& name, const std::string& client, int32_t& isBlocked) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    // The sender's name is matched against blocks of kind 'name' and the client against kind
    // 'address'; one match is enough.
    if (!prepare(store, statement,
                 "SELECT count(*) FROM blocks WHERE (kind = 'name' AND value = ?1) OR (kind = 'address' AND value = ?2)")) {
        return failed(store);
    }
    bindText(statement, 1, name);
    bindText(statement, 2, client);
    if (sqlite3_step(statement.handle) != SQLITE_ROW) return failed(store);
    isBlocked = sqlite3_column_int(statement.handle, 0) > 0;
    return STORE_DONE;
}

static int32_t sqliteTable(Store* base, const std::string& packDigest, int32_t limit, std::vector<TableEntry>& entries) {
    SqliteStore* store = asSqlite(base);
    Statement statement;
    // Ties on score go to the game decided first, then to the one sent first. Hidden games stay
    // stored but leave the table.
    if (!prepare(store, statement,
                 "SELECT name, score, level, id, decided FROM games WHERE pack = ?1 AND status = ?2 AND hidden = 0"
                 " ORDER BY score DESC, decided, seq LIMIT ?3")) {
        return failed(store);
    }
    bindText(statement, 1, packDigest);
    sqlite3_bind_int(statement.handle, 2, GAME_VERIFIED);
    sqlite3_bind_int(statement.handle, 3, limit);
    // Cleared before reading, so after a failure entries holds only the rows read before it.
    entries.clear();
    int step;
    while ((step = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        TableEntry entry;
        entry.name = columnText(statement, 0);
        entry.score = sqlite3_column_int(statement.handle, 1);
        entry.level = sqlite3_column_int(statement.handle, 2);
        entry.id = columnText(statement, 3);
        entry.decided = columnText(statement, 4);
        entries.push_back(entry);
    }
    return step == SQLITE_DONE ? STORE_DONE : failed(store);
}

// The message of this store's last failure, empty when none has failed.
static std::string sqliteLastError(Store* base) { return asSqlite(base)->error; }

const StoreKind SQLITE_STORE = {
    sqliteOpen,        sqliteClose,        sqliteAddGame,    sqliteFindGame,   sqliteFindMovie, sqlitePendingCount, sqliteOldestPending,
    sqliteClaimGame,   sqliteDecideGame,   sqliteReleaseClaim, sqliteFailGame, sqliteRequeue, sqliteHideGame, sqliteBlock, sqliteBlocked, sqliteTable,   sqliteLastError,
};
