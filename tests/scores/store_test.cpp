// The high-score service's store, the same tests on each database: SQLite always, PostgreSQL
// when EGGRUN_TEST_POSTGRES names a server to use (tests/scores/run starts one).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "scores/json.h"
#include "scores/store.h"

namespace {

// Pairs a database kind with where to find it. The kind is "sqlite" or "postgresql"; `where` is a
// PostgreSQL connection string and stays empty for SQLite, whose file path SetUp makes itself.
struct Database {
    std::string kind;
    std::string where;
};

// The database's kind names its cases in the test's output.
void PrintTo(const Database& database, std::ostream* out) { *out << database.kind; }

// Always returns both kinds, so the PostgreSQL cases are always registered. When
// EGGRUN_TEST_POSTGRES is unset, their location is empty, and SetUp then reports them as skipped
// rather than leaving them out.
std::vector<Database> databases() {
    std::vector<Database> list = {{"sqlite", ""}};
    const char* postgres = std::getenv("EGGRUN_TEST_POSTGRES");
    list.push_back({"postgresql", postgres != nullptr ? postgres : ""});
    return list;
}

// Runs every test once per database. SetUp decides `where`, open() connects to it and records each
// store, drop() closes one early, and TearDown closes the rest and removes any SQLite files.
class StoreTest : public ::testing::TestWithParam<Database> {
protected:
    std::string where;
    std::string folder;
    // Holds the stores still open. drop() takes its store out, so TearDown closes each store
    // exactly once.
    std::vector<Store*> opened;

    void SetUp() override {
        const Database& database = GetParam();
        if (database.kind == "sqlite") {
            // mkdtemp replaces the XXXXXX in place, so the name must be a writable array, and the
            // made folder's name is read back from it.
            char made[] = "/tmp/eggrun-store-test-XXXXXX";
            ASSERT_NE(mkdtemp(made), nullptr);
            folder = made;
            where = folder + "/scores.sqlite";
            // A new, empty folder already gives SQLite a fresh start, so there is nothing to drop.
            return;
        }
        // GTEST_SKIP in SetUp keeps the test body from running and reports the case as skipped.
        if (database.where.empty()) GTEST_SKIP() << "EGGRUN_TEST_POSTGRES names no PostgreSQL server";
        where = database.where;
        // Each test starts from no table at all: the store makes its schema.
        PGconn* connection = PQconnectdb(where.c_str());
        // Without a working connection, the ASSERT ends SetUp and the case fails.
        ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
        // DROP TABLE IF EXISTS sends a notice for each absent table. Raising the level to warning
        // keeps those notices out of the output. This result is cleared without being checked.
        PQclear(PQexec(connection, "SET client_min_messages = warning"));
        // Both the games and the blocks tables go, so the store's own schema-making is tested on
        // every open that follows.
        PGresult* dropped = PQexec(connection, "DROP TABLE IF EXISTS games, blocks");
        EXPECT_EQ(PQresultStatus(dropped), PGRES_COMMAND_OK) << PQerrorMessage(connection);
        PQclear(dropped);
        PQfinish(connection);
    }

    void TearDown() override {
        // Closes the stores before unlinking, so the files below are no longer in use.
        for (Store* store : opened) closeStore(store);
        if (!folder.empty()) {
            // The database plus its write-ahead log and shared-memory files. Some may not exist; a
            // failed unlink is ignored. rmdir succeeds only once the folder is empty.
            for (const char* name : {"/scores.sqlite", "/scores.sqlite-wal", "/scores.sqlite-shm"}) {
                unlink((folder + name).c_str());
            }
            rmdir(folder.c_str());
        }
    }

    // Opens another connection to the same location. A failure is recorded with openStore's error
    // text and returns nullptr, so callers check it with ASSERT_NE before using it.
    Store* open() {
        std::string error;
        Store* store = openStore(where, error);
        EXPECT_NE(store, nullptr) << error;
        if (store != nullptr) opened.push_back(store);
        return store;
    }

    // Closes a store early, as a service that is killed drops its connection.
    void drop(Store* store) {
        closeStore(store);
        // The store must be one that open() returned and that has not been dropped yet.
        opened.erase(std::find(opened.begin(), opened.end(), store));
    }
};

// Builds a submission. A pack name is set only when a digest is given, so a game without a pack
// has neither. The movie carries CRLF, a bare LF and the bytes 0xff 0x01, so reading it back shows
// the store keeps bytes unchanged.
NewGame game(const std::string& id, const std::string& name, const std::string& pack = "") {
    NewGame made;
    made.id = id;
    made.name = name;
    made.packDigest = pack;
    made.packName = pack.empty() ? "" : "Orchard Walls";
    made.movie = "# movie of " + id + "\r\n0 keydown tab\n\xff\x01 bytes kept as sent";
    made.submitted = "2026-12-17T17:00:00.000Z";
    return made;
}

// A verified verdict with a fixed level of 3 and 12000 passes. Its decided time is what ranks
// equal scores in storeTable.
Verdict verified(int32_t score, const std::string& decided) {
    Verdict verdict = {};
    verdict.status = GAME_VERIFIED;
    verdict.score = score;
    verdict.level = 3;
    verdict.passes = 12000;
    verdict.decided = decided;
    return verdict;
}

// Claims every pending game one by one and verifies it with the score its table says.
void verifyAll(Store* store, const std::vector<std::pair<std::string, int32_t>>& scores, int32_t& minute) {
    // The loop ends at the first claim that is not STORE_DONE, normally STORE_MISSING once no game
    // is pending. An id missing from `scores` is verified with 0.
    ClaimedGame claimed;
    while (storeClaimGame(store, claimed) == STORE_DONE) {
        int32_t score = 0;
        for (const auto& entry : scores) {
            if (entry.first == claimed.id) score = entry.second;
        }
        // The minute counter is shared across calls. The first claim is decided at "17:10", the
        // next at "17:11", and so on, so a game claimed earlier always has an earlier decided
        // time.
        std::string decided = "2026-12-17T17:" + std::to_string(10 + minute++) + ":00.000Z";
        ASSERT_EQ(storeDecideGame(store, claimed.id, verified(score, decided)), STORE_DONE);
    }
}

// The name holds a quote, a double quote and SQL text. The record must return it byte for byte.
TEST_P(StoreTest, KeepsAGameAsSentAndFindsItAgain) {
    Store* store = open();
    ASSERT_NE(store, nullptr);
    NewGame sent = game("a1", "Ann O'Neil\"); DROP TABLE games;--", "7559ce1934c07c9d");
    ASSERT_EQ(storeAddGame(store, sent, 1000), STORE_DONE);
    // A second add with the same id is refused and changes nothing.
    EXPECT_EQ(storeAddGame(store, sent, 1000), STORE_EXISTS) << "the same game twice";

    // Another connection, as another thread or service, sees it at once.
    Store* other = open();
    GameRecord record;
    ASSERT_EQ(storeFindGame(other, "a1", record), STORE_DONE);
    EXPECT_EQ(record.status, GAME_PENDING);
    EXPECT_EQ(record.name, sent.name);
    EXPECT_EQ(record.packDigest, "7559ce1934c07c9d");
    EXPECT_EQ(record.packName, "Orchard Walls");
    EXPECT_EQ(record.submitted, sent.submitted);
    EXPECT_EQ(record.decided, "");
    std::string movie;
    ASSERT_EQ(storeFindMovie(other, "a1", movie), STORE_DONE);
    EXPECT_EQ(movie, sent.movie);

    // An unknown id is STORE_MISSING, not an error, for both the record and the movie.
    EXPECT_EQ(storeFindGame(other, "b2", record), STORE_MISSING);
    EXPECT_EQ(storeFindMovie(other, "b2", movie), STORE_MISSING);
    int64_t pending = 0;
    ASSERT_EQ(storePendingCount(other, pending), STORE_DONE);
    // Only a1 was added, and it is still pending.
    EXPECT_EQ(pending, 1);
}

TEST_P(StoreTest, GivesEachPendingGameToOneWorkerAndDecidesItOnce) {
    Store* first = open();
    Store* second = open();
    ASSERT_NE(second, nullptr);
    for (const char* id : {"g1", "g2", "g3"}) ASSERT_EQ(storeAddGame(first, game(id, "Bo"), 1000), STORE_DONE);

    ClaimedGame a, b, c, none;
    // Claims are taken in order of age. first holds g1, so second's claim skips it and gets g2.
    ASSERT_EQ(storeClaimGame(first, a), STORE_DONE);
    ASSERT_EQ(storeClaimGame(second, b), STORE_DONE);
    EXPECT_EQ(a.id, "g1") << "the oldest first";
    EXPECT_EQ(b.id, "g2") << "never a game another worker holds";
    EXPECT_EQ(a.movie, game("g1", "Bo").movie);

    Verdict rejected = {};
    rejected.status = GAME_REJECTED;
    rejected.reason = "No game ended in the recording.";
    rejected.decided = "2026-12-17T17:05:00.000Z";
    ASSERT_EQ(storeDecideGame(first, a.id, rejected), STORE_DONE);
    // A worker whose service dies leaves its game pending for the next.
    drop(second);
    Store* third = open();
    std::set<std::string> next;
    // Which of g2 and g3 each connection gets is not fixed, so only the set of the two ids is
    // compared.
    ASSERT_EQ(storeClaimGame(first, c), STORE_DONE);
    next.insert(c.id);
    ASSERT_EQ(storeClaimGame(third, none), STORE_DONE);
    next.insert(none.id);
    EXPECT_EQ(next, (std::set<std::string>{"g2", "g3"}));
    // third gives up its claim without a verdict, so that game is pending again.
    storeReleaseClaim(third);
    ASSERT_EQ(storeDecideGame(first, c.id, verified(500, "2026-12-17T17:06:00.000Z")), STORE_DONE);

    // Decided games are never claimed again, and a verdict does not change once written.
    ASSERT_EQ(storeClaimGame(third, none), STORE_DONE);
    // The only game left is the one of g2 and g3 that first did not decide.
    EXPECT_EQ(none.id, c.id == "g2" ? "g3" : "g2");
    ASSERT_EQ(storeDecideGame(third, none.id, verified(700, "2026-12-17T17:07:00.000Z")), STORE_DONE);
    EXPECT_EQ(storeClaimGame(third, none), STORE_MISSING);
    // A second verdict for g1 still returns STORE_DONE. The record read below shows the first
    // verdict, a rejection, is what stays.
    EXPECT_EQ(storeDecideGame(first, "g1", verified(9999, "2026-12-17T17:08:00.000Z")), STORE_DONE);

    GameRecord record;
    ASSERT_EQ(storeFindGame(third, "g1", record), STORE_DONE);
    EXPECT_EQ(record.status, GAME_REJECTED);
    EXPECT_EQ(record.reason, rejected.reason);
    EXPECT_EQ(record.decided, rejected.decided);
    ASSERT_EQ(storeFindGame(third, c.id, record), STORE_DONE);
    EXPECT_EQ(record.status, GAME_VERIFIED);
    EXPECT_EQ(record.score, 500);
    EXPECT_EQ(record.level, 3);
    EXPECT_EQ(record.passes, 12000);
    // Starts at -1, so a call that never sets the count cannot pass as 0.
    int64_t pending = -1;
    ASSERT_EQ(storePendingCount(third, pending), STORE_DONE);
    EXPECT_EQ(pending, 0);
}

TEST_P(StoreTest, RanksEachPacksTableBestFirstAndEqualScoresByWhoWasFirst) {
    Store* store = open();
    ASSERT_NE(store, nullptr);
    const char* pack = "7559ce1934c07c9d";
    ASSERT_EQ(storeAddGame(store, game("t1", "Low"), 1000), STORE_DONE);
    ASSERT_EQ(storeAddGame(store, game("t2", "Early"), 1000), STORE_DONE);
    ASSERT_EQ(storeAddGame(store, game("t3", "Late"), 1000), STORE_DONE);
    ASSERT_EQ(storeAddGame(store, game("t4", "Top"), 1000), STORE_DONE);
    ASSERT_EQ(storeAddGame(store, game("p1", "Orchard", pack), 1000), STORE_DONE);
    ASSERT_EQ(storeAddGame(store, game("w1", "Waiting"), 1000), STORE_DONE);
    int32_t minute = 0;
    // verifyAll claims oldest first, so t2 is decided before t3. That order ranks t2 ahead of t3
    // at their equal 800. w1 is verified with a score of 0.
    verifyAll(store, {{"t1", 100}, {"t2", 800}, {"t3", 800}, {"t4", 2000}, {"p1", 5000}, {"w1", 0}}, minute);
    // One rejected and one pending game stay out of the table.
    ASSERT_EQ(storeAddGame(store, game("r1", "Pending"), 1000), STORE_DONE);

    std::vector<TableEntry> entries;
    // An empty pack digest selects the games played without a pack. The limit of 3 keeps Top
    // (2000), Early and Late (800 each) and drops Low (100) and Waiting (0). p1 belongs to the
    // pack's own table.
    ASSERT_EQ(storeTable(store, "", 3, entries), STORE_DONE);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Top");
    EXPECT_EQ(entries[0].score, 2000);
    EXPECT_EQ(entries[1].name, "Early");
    EXPECT_EQ(entries[2].name, "Late");
    EXPECT_EQ(entries[1].id, "t2");
    EXPECT_LT(entries[1].decided, entries[2].decided);
    ASSERT_EQ(storeTable(store, pack, 10, entries), STORE_DONE);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Orchard");
    // A digest with no games gives STORE_DONE and an empty list, not STORE_MISSING.
    ASSERT_EQ(storeTable(store, "0000000000000000", 10, entries), STORE_DONE);
    EXPECT_TRUE(entries.empty());
}

// The second open finds the tables the first one made and does not recreate them, so s1 is still
// there.
TEST_P(StoreTest, MakesItsSchemaOnceAndOpensAnExistingOne) {
    Store* first = open();
    ASSERT_EQ(storeAddGame(first, game("s1", "Kept"), 1000), STORE_DONE);
    drop(first);
    Store* again = open();
    GameRecord record;
    EXPECT_EQ(storeFindGame(again, "s1", record), STORE_DONE);
}

TEST_P(StoreTest, KeepsOneGameAPlayFillsTheQueueToItsSizeAndHoldsAGameTheServiceFailsOn) {
    Store* store = open();
    ASSERT_NE(store, nullptr);
    NewGame first = game("c1", "Alice");
    first.play = "play-1";
    // The last argument is the queue size: at most 2 pending games.
    ASSERT_EQ(storeAddGame(store, first, 2), STORE_DONE);
    NewGame copy = game("c2", "Mallory");
    copy.play = "play-1";
    // A different id with the same play id counts as a duplicate. c2 is not stored, and the play
    // still finds c1.
    EXPECT_EQ(storeAddGame(store, copy, 2), STORE_EXISTS) << "another body of the same play";
    GameRecord record;
    ASSERT_EQ(storeFindPlay(store, "play-1", record), STORE_DONE);
    EXPECT_EQ(record.id, "c1");
    EXPECT_EQ(storeFindGame(store, "c2", record), STORE_MISSING);

    NewGame second = game("c3", "Bo");
    second.play = "play-3";
    ASSERT_EQ(storeAddGame(store, second, 2), STORE_DONE);
    NewGame third = game("c4", "Cy");
    third.play = "play-4";
    // c1 and c3 are pending, so c4 is refused with STORE_FULL and never stored.
    EXPECT_EQ(storeAddGame(store, third, 2), STORE_FULL) << "two pending fill a queue of two";
    EXPECT_EQ(storeFindGame(store, "c4", record), STORE_MISSING);

    // The service fails on c1 again and again: it is tried, then held and no longer claimed.
    for (int32_t tries = 1; tries <= MOST_SERVICE_TRIES; ++tries) {
        ClaimedGame claimed;
        ASSERT_EQ(storeClaimGame(store, claimed), STORE_DONE);
        ASSERT_EQ(claimed.id, "c1");
        EXPECT_EQ(claimed.tries, tries - 1);
        ASSERT_EQ(storeFailGame(store, "c1", "the runner cannot load its pictures"), STORE_DONE);
    }
    ASSERT_EQ(storeFindGame(store, "c1", record), STORE_DONE);
    EXPECT_EQ(record.status, GAME_HELD);
    // Held is its own status in the record, but statusName reports it as "pending".
    EXPECT_STREQ(statusName(record.status), "pending");
    ClaimedGame next;
    // c1 is held, so the claim passes over it to c3.
    ASSERT_EQ(storeClaimGame(store, next), STORE_DONE);
    EXPECT_EQ(next.id, "c3");
    storeReleaseClaim(store);
    int64_t count = 0;
    // The requeue moves one held game, c1, back to pending with its tries reset to 0.
    ASSERT_EQ(storeRequeue(store, 0, count), STORE_DONE);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(storeFindGame(store, "c1", record), STORE_DONE);
    EXPECT_EQ(record.status, GAME_PENDING);
    EXPECT_EQ(record.tries, 0);
}

TEST_P(StoreTest, LeavesAHiddenGameOutOfTheTablesAndKnowsWhomItBlocks) {
    Store* store = open();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(storeAddGame(store, game("h1", "Shown"), 10), STORE_DONE);
    ASSERT_EQ(storeAddGame(store, game("h2", "Hidden"), 10), STORE_DONE);
    int32_t minute = 0;
    verifyAll(store, {{"h1", 100}, {"h2", 900}}, minute);
    // h2 has the higher score, 900. Hiding it leaves only h1 in the table.
    ASSERT_EQ(storeHideGame(store, "h2"), STORE_DONE);
    EXPECT_EQ(storeHideGame(store, "nothing"), STORE_MISSING);
    std::vector<TableEntry> entries;
    ASSERT_EQ(storeTable(store, "", 10, entries), STORE_DONE);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, "h1");

    ASSERT_EQ(storeBlock(store, "name", "Mallory", "2026-12-18T01:00:00.000Z"), STORE_DONE);
    // Blocking the same name again succeeds rather than being refused as a duplicate.
    ASSERT_EQ(storeBlock(store, "name", "Mallory", "2026-12-18T01:01:00.000Z"), STORE_DONE) << "twice is harmless";
    // The address is blocked in the /64 form that addressKey gives for IPv6.
    ASSERT_EQ(storeBlock(store, "address", "2001:db8:5:6::/64", "2026-12-18T01:00:00.000Z"), STORE_DONE);
    // Each case checks a name and a client key against the blocks: the name matches whatever the
    // client, the client matches whatever the name, and the name's match is case-sensitive
    // ("mallory" is not blocked).
    const struct {
        const char* name;
        const char* client;
        int32_t blocked;
    } cases[] = {
        {"Mallory", "203.0.113.5", 1},
        {"Ann", "2001:db8:5:6::/64", 1},
        {"Ann", "203.0.113.5", 0},
        {"mallory", "203.0.113.5", 0},
    };
    for (const auto& each : cases) {
        // Starts at -1, so only a set value of 0 or 1 can pass.
        int32_t blocked = -1;
        ASSERT_EQ(storeBlocked(store, each.name, each.client, blocked), STORE_DONE);
        EXPECT_EQ(blocked, each.blocked) << each.name << " from " << each.client;
    }
}

TEST_P(StoreTest, ClaimsRoundRobinAcrossSenders) {
    Store* store = open();
    ASSERT_NE(store, nullptr);
    // A sends three games before B and C send one each: B and C wait for A's first only.
    const char* const sent[][2] = {{"a1", "10.0.0.1"}, {"a2", "10.0.0.1"}, {"a3", "10.0.0.1"}, {"b1", "10.0.0.2"},
                                   {"c1", "2001:db8:1:2::/64"}, {"b2", "10.0.0.2"}};
    for (const auto& each : sent) {
        NewGame made = game(each[0], "Sender");
        made.client = each[1];
        // Real submission times, increasing in the order the games are sent.
        made.submitted = isoTimeNow();
        ASSERT_EQ(storeAddGame(store, made, 100), STORE_DONE);
    }
    std::vector<std::string> order;
    int32_t minute = 0;
    ClaimedGame claimed;
    while (storeClaimGame(store, claimed) == STORE_DONE) {
        order.push_back(claimed.id);
        ASSERT_EQ(storeDecideGame(store, claimed.id, verified(1, "2026-12-18T01:" + std::to_string(10 + minute++) + ":00.000Z")),
                  STORE_DONE);
    }
    // Turns go to each sender in the order of its first game, one game per turn. A, B and C each
    // get one, then A and B, then A's last.
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "a3"}));
}

// Names each instantiated case by its database kind, so results read as .../sqlite and
// .../postgresql.
std::string databaseName(const ::testing::TestParamInfo<Database>& info) { return info.param.kind; }

// databases() runs when the suite is registered, so EGGRUN_TEST_POSTGRES is read before any test
// starts.
INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::ValuesIn(databases()), databaseName);

}  // namespace
