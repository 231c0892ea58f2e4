// The store in a PostgreSQL database. Several services may share one: a worker claims a game
// by locking its row (FOR UPDATE SKIP LOCKED) in a transaction that stays open while it is
// verified and commits with the verdict, so no two workers anywhere take the same game, and a
// service that dies drops its locks with its connection, leaving the games pending.
#include <libpq-fe.h>

#include <cstdlib>

#include "scores/json.h"
#include "scores/limits.h"
#include "scores/store.h"

// Seconds a connection may take to be made.
static const char CONNECT_TIMEOUT_SECONDS[] = "5";
// Any number the services agree on: the lock that keeps two of them from making the schema at
// once.
static const char SCHEMA_LOCK[] = "7215364";
// And the lock that makes counting the queue and adding to it one step.
static const char QUEUE_LOCK[] = "7215365";

static const char* const SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS games ("
    " seq BIGSERIAL PRIMARY KEY,"
    " id TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " pack TEXT NOT NULL,"
    " pack_name TEXT NOT NULL,"
    " movie BYTEA NOT NULL,"
    " status INTEGER NOT NULL,"
    " score INTEGER, level INTEGER, passes INTEGER, reason TEXT,"
    " submitted TEXT NOT NULL,"
    " decided TEXT)",
    // Columns added since the first schema, which a database made before them gains.
    "ALTER TABLE games ADD COLUMN IF NOT EXISTS play TEXT",
    "ALTER TABLE games ADD COLUMN IF NOT EXISTS tries INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE games ADD COLUMN IF NOT EXISTS hidden INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE games ADD COLUMN IF NOT EXISTS client TEXT",
    "CREATE TABLE IF NOT EXISTS blocks (kind TEXT NOT NULL, value TEXT NOT NULL, since TEXT NOT NULL,"
    " PRIMARY KEY (kind, value))",
    "CREATE UNIQUE INDEX IF NOT EXISTS games_play ON games (play)",
    "CREATE INDEX IF NOT EXISTS games_submitted ON games (submitted)",
    "CREATE INDEX IF NOT EXISTS games_pending ON games (status, seq)",
    "CREATE INDEX IF NOT EXISTS games_table ON games (pack, status, score DESC, decided, seq)",
    nullptr,
};

struct PostgresStore {
    StoreHead head;
    PGconn* connection;
    int32_t claiming;  // 1 while a claim's transaction is open
    std::string error;
};

static PostgresStore* asPostgres(Store* store) { return reinterpret_cast<PostgresStore*>(store); }

// A query's result, cleared when it goes out of scope.
struct Result {
    PGresult* handle = nullptr;
    ~Result() { PQclear(handle); }
};

// Parameters as text, except those marked binary (the movie).
struct Parameters {
    std::vector<std::string> values;
    std::vector<int> binary;
    void text(const std::string& value) {
        values.push_back(value);
        binary.push_back(0);
    }
    void number(int64_t value) { text(std::to_string(value)); }
    void bytes(const std::string& value) {
        values.push_back(value);
        binary.push_back(1);
    }
};

static int32_t failed(PostgresStore* store, const PGresult* result) {
    const char* message = result != nullptr ? PQresultErrorMessage(result) : "";
    store->error = message[0] != '\0' ? message : PQerrorMessage(store->connection);
    while (!store->error.empty() && store->error.back() == '\n') store->error.pop_back();
    return STORE_DOWN;
}

// A connection lost (the server restarted, the network dropped) is made again before the next
// query; a claim's transaction went with it.
static int connected(PostgresStore* store) {
    if (PQstatus(store->connection) == CONNECTION_OK) return 1;
    store->claiming = 0;
    PQreset(store->connection);
    if (PQstatus(store->connection) == CONNECTION_OK) return 1;
    failed(store, nullptr);
    return 0;
}

// Runs sql with parameters; 1 when the result has the status wanted.
static int run(PostgresStore* store, Result& result, const char* sql, const Parameters& parameters,
               ExecStatusType wanted, int binaryResult) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (size_t i = 0; i < parameters.values.size(); ++i) {
        values.push_back(parameters.values[i].data());
        lengths.push_back(static_cast<int>(parameters.values[i].size()));
    }
    result.handle = PQexecParams(store->connection, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                 lengths.data(), parameters.binary.data(), binaryResult);
    if (PQresultStatus(result.handle) == wanted) return 1;
    failed(store, result.handle);
    return 0;
}

static int command(PostgresStore* store, const char* sql) {
    Result result;
    return run(store, result, sql, Parameters(), PGRES_COMMAND_OK, 0);
}

static std::string field(const Result& result, int row, int column) {
    if (PQgetisnull(result.handle, row, column)) return "";
    return std::string(PQgetvalue(result.handle, row, column), PQgetlength(result.handle, row, column));
}

static int32_t number(const Result& result, int row, int column) {
    return static_cast<int32_t>(std::atol(PQgetvalue(result.handle, row, column)));
}

static void postgresClose(Store* base) {
    PostgresStore* store = asPostgres(base);
    PQfinish(store->connection);
    delete store;
}

static Store* postgresOpen(const std::string& where, std::string& error) {
    PostgresStore* store = new PostgresStore{};
    store->head.kind = &POSTGRES_STORE;
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {where.c_str(), CONNECT_TIMEOUT_SECONDS, nullptr};
    store->connection = PQconnectdbParams(keys, values, 1);
    if (PQstatus(store->connection) != CONNECTION_OK) {
        // The message names the server, never the URL, which may hold a password.
        error = std::string("cannot reach the PostgreSQL database: ") + PQerrorMessage(store->connection);
        while (!error.empty() && error.back() == '\n') error.pop_back();
        postgresClose(reinterpret_cast<Store*>(store));
        return nullptr;
    }
    // No notices on the service's stderr (CREATE ... IF NOT EXISTS says one each start).
    command(store, "SET client_min_messages = warning");
    int made = command(store, "BEGIN");
    Parameters lock;
    lock.text(SCHEMA_LOCK);
    Result locked;
    made = made && run(store, locked, "SELECT pg_advisory_xact_lock($1::bigint)", lock, PGRES_TUPLES_OK, 0);
    for (int i = 0; made && SCHEMA[i] != nullptr; ++i) made = command(store, SCHEMA[i]);
    made = made && command(store, "COMMIT");
    if (!made) {
        error = "cannot use the PostgreSQL database for scores: " + store->error;
        postgresClose(reinterpret_cast<Store*>(store));
        return nullptr;
    }
    return reinterpret_cast<Store*>(store);
}

static int32_t postgresPendingCount(Store* base, int64_t& count) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.number(GAME_PENDING);
    Result result;
    if (!run(store, result, "SELECT count(*) FROM games WHERE status = $1", parameters, PGRES_TUPLES_OK, 0)) {
        return STORE_DOWN;
    }
    count = std::atoll(PQgetvalue(result.handle, 0, 0));
    return STORE_DONE;
}

static int32_t postgresAddGame(Store* base, const NewGame& game, int64_t mostPending) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    if (!command(store, "BEGIN")) return STORE_DOWN;
    // Every service's adds take this lock in turn, until their commit: the count stays true
    // until the game is in.
    Parameters lock;
    lock.text(QUEUE_LOCK);
    Result locked;
    int32_t answer = STORE_DONE;
    int64_t pending = 0;
    if (!run(store, locked, "SELECT pg_advisory_xact_lock($1::bigint)", lock, PGRES_TUPLES_OK, 0) ||
        postgresPendingCount(base, pending) != STORE_DONE) {
        answer = STORE_DOWN;
    } else if (pending >= mostPending) {
        answer = STORE_FULL;
    }
    if (answer == STORE_DONE) {
        Parameters parameters;
        parameters.text(game.id);
        parameters.text(game.name);
        parameters.text(game.packDigest);
        parameters.text(game.packName);
        parameters.bytes(game.movie);
        parameters.number(GAME_PENDING);
        parameters.text(game.submitted);
        parameters.text(game.play);
        parameters.text(game.client);
        Result result;
        if (!run(store, result,
                 "INSERT INTO games (id, name, pack, pack_name, movie, status, submitted, play, client)"
                 " VALUES ($1, $2, $3, $4, $5, $6, $7, NULLIF($8, ''), $9) ON CONFLICT DO NOTHING",
                 parameters, PGRES_COMMAND_OK, 0)) {
            answer = STORE_DOWN;
        } else if (std::atoi(PQcmdTuples(result.handle)) == 0) {
            answer = STORE_EXISTS;
        }
    }
    // The commit returns once the row is on disk (synchronous_commit, on by default).
    if (answer == STORE_DONE && !command(store, "COMMIT")) return STORE_DOWN;
    if (answer != STORE_DONE) command(store, "ROLLBACK");
    return answer;
}

static int32_t postgresFindGame(Store* base, const std::string& column, const std::string& id, GameRecord& record) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.text(id);
    Result result;
    static const char BY_ID[] = "SELECT id, status, name, pack, pack_name, score, level, passes, reason, submitted, decided, tries"
                                " FROM games WHERE id = $1";
    static const char BY_PLAY[] = "SELECT id, status, name, pack, pack_name, score, level, passes, reason, submitted, decided, tries"
                                  " FROM games WHERE play = $1";
    if (!run(store, result, column == "play" ? BY_PLAY : BY_ID, parameters, PGRES_TUPLES_OK, 0)) {
        return STORE_DOWN;
    }
    if (PQntuples(result.handle) == 0) return STORE_MISSING;
    record.id = field(result, 0, 0);
    record.status = number(result, 0, 1);
    record.name = field(result, 0, 2);
    record.packDigest = field(result, 0, 3);
    record.packName = field(result, 0, 4);
    record.score = number(result, 0, 5);
    record.level = number(result, 0, 6);
    record.passes = number(result, 0, 7);
    record.reason = field(result, 0, 8);
    record.submitted = field(result, 0, 9);
    record.decided = field(result, 0, 10);
    record.tries = number(result, 0, 11);
    return STORE_DONE;
}

static int32_t postgresFindMovie(Store* base, const std::string& id, std::string& movie) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.text(id);
    Result result;
    // In binary, a bytea comes back as its bytes.
    if (!run(store, result, "SELECT movie FROM games WHERE id = $1", parameters, PGRES_TUPLES_OK, 1)) return STORE_DOWN;
    if (PQntuples(result.handle) == 0) return STORE_MISSING;
    movie = field(result, 0, 0);
    return STORE_DONE;
}

static int32_t postgresOldestPending(Store* base, std::string& submitted) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.number(GAME_PENDING);
    Result result;
    if (!run(store, result, "SELECT submitted FROM games WHERE status = $1::integer ORDER BY seq LIMIT 1", parameters,
             PGRES_TUPLES_OK, 0)) {
        return STORE_DOWN;
    }
    submitted = PQntuples(result.handle) > 0 ? field(result, 0, 0) : "";
    return STORE_DONE;
}

static void postgresReleaseClaim(Store* base) {
    PostgresStore* store = asPostgres(base);
    if (!store->claiming) return;
    store->claiming = 0;
    command(store, "ROLLBACK");
}

// Ends the claim's transaction after the change to its game: committed when the change went
// through (a commit that failed has ended the transaction too), rolled back otherwise.
static int32_t finishClaim(Store* base, int done) {
    PostgresStore* store = asPostgres(base);
    if (store->claiming) {
        if (done) {
            done = command(store, "COMMIT");
            store->claiming = 0;
        } else {
            postgresReleaseClaim(base);
        }
    }
    return done ? STORE_DONE : STORE_DOWN;
}

static int32_t postgresClaimGame(Store* base, ClaimedGame& game) {
    PostgresStore* store = asPostgres(base);
    postgresReleaseClaim(base);
    if (!connected(store)) return STORE_DOWN;
    if (!command(store, "BEGIN")) return STORE_DOWN;
    store->claiming = 1;
    Parameters parameters;
    parameters.number(GAME_PENDING);
    Result result;
    // The row stays locked, and skipped by every other claim, until this transaction ends.
    // Round-robin across senders: a game's turn is its place among its sender's games of the
    // last while, so each sender's first game goes before anyone's second.
    parameters.text(isoTimeAgo(FAIR_TURN_SECONDS));
    if (!run(store, result,
             "SELECT g.id, g.movie, g.tries FROM games g JOIN (SELECT id, row_number() OVER (PARTITION BY client"
             " ORDER BY seq) AS turn FROM games WHERE status = $1::integer OR submitted >= $2) t ON t.id = g.id"
             " WHERE g.status = $1::integer ORDER BY t.turn, g.seq LIMIT 1 FOR UPDATE OF g SKIP LOCKED",
             parameters, PGRES_TUPLES_OK, 1)) {
        postgresReleaseClaim(base);
        return STORE_DOWN;
    }
    if (PQntuples(result.handle) == 0) {
        postgresReleaseClaim(base);
        return STORE_MISSING;
    }
    game.id = field(result, 0, 0);
    game.movie = field(result, 0, 1);
    // In binary, an integer comes back as four bytes, most significant first.
    const unsigned char* tries = reinterpret_cast<const unsigned char*>(PQgetvalue(result.handle, 0, 2));
    game.tries = static_cast<int32_t>(static_cast<uint32_t>(tries[0]) << 24 | tries[1] << 16 | tries[2] << 8 | tries[3]);
    return STORE_DONE;
}

static int32_t postgresDecideGame(Store* base, const std::string& id, const Verdict& verdict) {
    PostgresStore* store = asPostgres(base);
    // A claim lost with its connection (the server restarted) leaves the update to stand
    // alone: the game may be claimed elsewhere meanwhile, but only one verdict is written.
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.text(id);
    parameters.number(verdict.status);
    parameters.number(verdict.score);
    parameters.number(verdict.level);
    parameters.number(verdict.passes);
    parameters.text(verdict.reason);
    parameters.text(verdict.decided);
    parameters.number(GAME_PENDING);
    parameters.number(verdict.status == GAME_VERIFIED);
    Result result;
    int done = run(store, result,
                   "UPDATE games SET status = $2::integer,"
                   " score = CASE WHEN $9::integer = 1 THEN $3::integer END,"
                   " level = CASE WHEN $9::integer = 1 THEN $4::integer END,"
                   " passes = CASE WHEN $9::integer = 1 THEN $5::integer END,"
                   " reason = CASE WHEN $9::integer = 1 THEN NULL ELSE $6::text END,"
                   " decided = $7 WHERE id = $1 AND status = $8::integer",
                   parameters, PGRES_COMMAND_OK, 0);
    return finishClaim(base, done);
}

static int32_t postgresFailGame(Store* base, const std::string& id, const std::string& reason) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.text(id);
    parameters.text(reason);
    parameters.number(MOST_SERVICE_TRIES);
    parameters.number(GAME_HELD);
    parameters.number(GAME_PENDING);
    Result result;
    int done = run(store, result,
                   "UPDATE games SET tries = tries + 1, reason = $2,"
                   " status = CASE WHEN tries + 1 >= $3::integer THEN $4::integer ELSE status END"
                   " WHERE id = $1 AND status = $5::integer",
                   parameters, PGRES_COMMAND_OK, 0);
    return finishClaim(base, done);
}

static int32_t postgresRequeue(Store* base, int32_t every, int64_t& count) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.number(GAME_PENDING);
    parameters.number(GAME_HELD);
    parameters.number(every);
    Result result;
    if (!run(store, result,
             "UPDATE games SET status = $1::integer, tries = 0, score = NULL, level = NULL, passes = NULL, reason = NULL,"
             " decided = NULL WHERE status = $2::integer OR ($3::integer = 1 AND status <> $1::integer)",
             parameters, PGRES_COMMAND_OK, 0)) {
        return STORE_DOWN;
    }
    count = std::atoll(PQcmdTuples(result.handle));
    return STORE_DONE;
}

static int32_t postgresHideGame(Store* base, const std::string& id) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.text(id);
    Result result;
    if (!run(store, result, "UPDATE games SET hidden = 1 WHERE id = $1", parameters, PGRES_COMMAND_OK, 0)) return STORE_DOWN;
    return std::atoi(PQcmdTuples(result.handle)) == 0 ? STORE_MISSING : STORE_DONE;
}

static int32_t postgresBlock(Store* base, const std::string& kind, const std::string& value, const std::string& since) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.text(kind);
    parameters.text(value);
    parameters.text(since);
    Result result;
    return run(store, result, "INSERT INTO blocks (kind, value, since) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
               parameters, PGRES_COMMAND_OK, 0)
               ? STORE_DONE
               : STORE_DOWN;
}

static int32_t postgresBlocked(Store* base, const std::string& name, const std::string& client, int32_t& isBlocked) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.text(name);
    parameters.text(client);
    Result result;
    if (!run(store, result,
             "SELECT count(*) FROM blocks WHERE (kind = 'name' AND value = $1) OR (kind = 'address' AND value = $2)",
             parameters, PGRES_TUPLES_OK, 0)) {
        return STORE_DOWN;
    }
    isBlocked = std::atoll(PQgetvalue(result.handle, 0, 0)) > 0;
    return STORE_DONE;
}

static int32_t postgresTable(Store* base, const std::string& packDigest, int32_t limit, std::vector<TableEntry>& entries) {
    PostgresStore* store = asPostgres(base);
    if (!connected(store)) return STORE_DOWN;
    Parameters parameters;
    parameters.text(packDigest);
    parameters.number(GAME_VERIFIED);
    parameters.number(limit);
    Result result;
    if (!run(store, result,
             "SELECT name, score, level, id, decided FROM games WHERE pack = $1 AND status = $2::integer AND hidden = 0"
             " ORDER BY score DESC, decided, seq LIMIT $3::integer",
             parameters, PGRES_TUPLES_OK, 0)) {
        return STORE_DOWN;
    }
    entries.clear();
    for (int row = 0; row < PQntuples(result.handle); ++row) {
        TableEntry entry;
        entry.name = field(result, row, 0);
        entry.score = number(result, row, 1);
        entry.level = number(result, row, 2);
        entry.id = field(result, row, 3);
        entry.decided = field(result, row, 4);
        entries.push_back(entry);
    }
    return STORE_DONE;
}

static std::string postgresLastError(Store* base) { return asPostgres(base)->error; }

const StoreKind POSTGRES_STORE = {
    postgresOpen,      postgresClose,        postgresAddGame,      postgresFindGame, postgresFindMovie,
    postgresPendingCount, postgresOldestPending, postgresClaimGame, postgresDecideGame, postgresReleaseClaim, postgresFailGame, postgresRequeue, postgresHideGame, postgresBlock, postgresBlocked, postgresTable,
    postgresLastError,
};
