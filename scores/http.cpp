// The HTTP edge: one handler for every request, the answers of the interface, the site's files
// and the deadlines that drop a client too slow to finish its request.
#include "scores/http.h"

#include <fcntl.h>
#include <gnutls/crypto.h>
#include <microhttpd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "files/whole_number.h"
#include "scores/json.h"
#include "scores/store.h"
#include "world/pack.h"

struct HttpServer {
    Service* service;
    MHD_Daemon* daemon;
    // The open connections: their sockets and when their current request began.
    std::mutex connectionsLock;
    struct Open {
        int socket;
        int64_t requestStarted;
        int32_t reading;  // 1 until its request is read; the answer's sending has no deadline
        int32_t cut;
        std::string key;  // its address as the connection limit counts it
    };
    std::map<MHD_Connection*, Open> connections;
    std::map<std::string, int32_t> perAddress;  // open connections by address key
    int32_t requestsInFlight;  // begun and not yet answered and done
    std::thread sweeper;
    std::mutex sweepLock;
    std::condition_variable sweepWake;
    int32_t sweeping;
};

// One request as it is read.
struct Request {
    std::string body;
    int32_t tooBig;
    int32_t answered;    // an answer was queued before the body was all read
    int32_t retryAfter;  // over the rate: the seconds to wait, and the body is not kept
    // For the request log: set as the request is read and answered.
    std::string client, method, path, gameId;
    int64_t started;
    int32_t status;
    int64_t bytes;
};

int32_t nameAllowed(const std::string& name) {
    if (name.empty() || static_cast<int32_t>(name.size()) > MOST_NAME_CHARACTERS) return 0;
    for (char c : name) {
        int letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter && c != ' ' && c != '.' && c != '-' && c != '_') return 0;
    }
    return 1;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[32];
    gnutls_hash_fast(GNUTLS_DIG_SHA256, bytes.data(), bytes.size(), digest);
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : digest) {
        out += HEX[byte >> 4];
        out += HEX[byte & 15];
    }
    return out;
}

// Each HTTP thread keeps its own connection to the database, made when it is first needed.
struct ThreadStore {
    Store* store = nullptr;
    ~ThreadStore() { closeStore(store); }
};
static thread_local ThreadStore threadStore;

static Store* httpStore(Service& service) {
    if (threadStore.store == nullptr) {
        std::string error;
        threadStore.store = openStore(service.options.db, error);
        if (threadStore.store == nullptr) std::fprintf(stderr, "eggrun-scores: %s\n", error.c_str());
    }
    return threadStore.store;
}

static MHD_Result send(MHD_Connection* connection, Request& request, unsigned int status, const std::string& body,
                       const char* type, int32_t retryAfter) {
    request.status = static_cast<int32_t>(status);
    request.bytes = static_cast<int64_t>(body.size());
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", type);
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    // An answer of the interface is data, never a page: it loads nothing and is framed nowhere.
    MHD_add_response_header(response, "Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'");
    if (retryAfter > 0) MHD_add_response_header(response, "Retry-After", std::to_string(retryAfter).c_str());
    MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

static const char JSON_TYPE[] = "application/json";

static MHD_Result sendJson(MHD_Connection* connection, Request& request, unsigned int status, const std::string& body) {
    return send(connection, request, status, body, JSON_TYPE, 0);
}

static MHD_Result sendError(MHD_Connection* connection, Request& request, unsigned int status, const std::string& message,
                            int32_t retryAfter = 0) {
    return send(connection, request, status, jsonError(message), JSON_TYPE, retryAfter);
}

// 405, with the methods the address does take.
static MHD_Result sendNotAllowed(MHD_Connection* connection, Request& request, const char* allowed) {
    std::string body = jsonError("This address does not take that method.");
    request.status = MHD_HTTP_METHOD_NOT_ALLOWED;
    request.bytes = static_cast<int64_t>(body.size());
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", JSON_TYPE);
    MHD_add_response_header(response, "Allow", allowed);
    MHD_add_response_header(response, "Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'");
    MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response);
    MHD_destroy_response(response);
    return queued;
}

static const char DATABASE_DOWN[] = "The scores database cannot be reached just now; please try again in a while.";

// 503 for a database that refused, counted for the operator.
static MHD_Result sendDatabaseDown(Service& service, MHD_Connection* connection, Request& request) {
    countDatabaseError(service.metrics);
    return sendError(connection, request, MHD_HTTP_SERVICE_UNAVAILABLE, DATABASE_DOWN, DATABASE_RETRY_SECONDS);
}

// GET /api/health: 200 while the database answers, for the proxy and the monitoring.
static MHD_Result answerHealth(Service& service, MHD_Connection* connection, Request& request) {
    Store* store = httpStore(service);
    int64_t pending = 0;
    if (store == nullptr || storePendingCount(store, pending) != STORE_DONE) return sendDatabaseDown(service, connection, request);
    return sendJson(connection, request, MHD_HTTP_OK, "{\"status\": \"ok\", \"pending\": " + std::to_string(pending) + "}");
}

// GET /api/metrics: the operator's counts and the queue, in Prometheus's text format.
static MHD_Result answerMetrics(Service& service, MHD_Connection* connection, Request& request) {
    Store* store = httpStore(service);
    int64_t pending = 0;
    std::string oldest;
    if (store == nullptr || storePendingCount(store, pending) != STORE_DONE ||
        storeOldestPending(store, oldest) != STORE_DONE) {
        return sendDatabaseDown(service, connection, request);
    }
    return send(connection, request, MHD_HTTP_OK, metricsText(service.metrics, pending, secondsSince(oldest)),
                "text/plain; version=0.0.4; charset=utf-8", 0);
}

// An address as text, "" for a family other than IPv4 and IPv6.
static std::string addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address != nullptr && address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address != nullptr && address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    }
    return text;
}

static std::string peerAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return addressText(info != nullptr ? info->client_addr : nullptr);
}

// The client's address: the peer's, or, for a request from the trusted proxy, the address the
// proxy put last in X-Forwarded-For (the one it saw itself).
static std::string clientAddress(Service& service, MHD_Connection* connection) {
    std::string peer = peerAddress(connection);
    if (service.options.trustProxy.empty() || peer != service.options.trustProxy) return peer;
    const char* forwarded = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Forwarded-For");
    if (forwarded == nullptr) return peer;
    std::string list = forwarded;
    size_t comma = list.rfind(',');
    std::string last = comma == std::string::npos ? list : list.substr(comma + 1);
    size_t start = last.find_first_not_of(" \t");
    size_t end = last.find_last_not_of(" \t");
    if (start == std::string::npos) return peer;
    return last.substr(start, end - start + 1);
}

static std::string gameJson(const GameRecord& record) {
    std::string out = "{\"id\": " + jsonString(record.id) + ", \"status\": " + jsonString(statusName(record.status)) +
                      ", \"name\": " + jsonString(record.name);
    out += ", \"pack\": " + (record.packDigest.empty() ? std::string("null") : jsonString(record.packDigest));
    out += ", \"packName\": " + (record.packDigest.empty() ? std::string("null") : jsonString(record.packName));
    if (record.status == GAME_VERIFIED) {
        out += ", \"score\": " + std::to_string(record.score) + ", \"level\": " + std::to_string(record.level) +
               ", \"passes\": " + std::to_string(record.passes);
    }
    if (record.status == GAME_REJECTED) out += ", \"reason\": " + jsonString(record.reason);
    out += ", \"submitted\": " + jsonString(record.submitted);
    out += ", \"decided\": " + (record.decided.empty() ? std::string("null") : jsonString(record.decided));
    return out + "}";
}

static int32_t isGameId(const std::string& id) {
    if (id.size() != 64) return 0;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
    }
    return 1;
}

static const char NO_SUCH_GAME[] = "No game has this ID.";

static const std::string TOO_BIG = "The recording is larger than " + std::to_string(MOST_BODY_BYTES / 1024 / 1024) + " MiB.";
static const std::string NAME_RULE = "A name is 1 to " + std::to_string(MOST_NAME_CHARACTERS) +
                                     " letters, digits, spaces, dots, dashes or underscores.";
static const std::string LIMIT_RULE = "The limit is a whole number from 1 to " + std::to_string(MOST_TABLE_ENTRIES) + ".";
static const char QUEUE_FULL[] = "Too many games are waiting to be verified; please send it again in a while.";
static const char CROSS_SITE[] = "Games are sent from this site's own page only.";
static const char BLOCKED[] = "Games from this address or under this name are not taken here.";

static MHD_Result answerPost(Service& service, MHD_Connection* connection, Request& request) {
    if (request.retryAfter > 0) {
        return sendError(connection, request, MHD_HTTP_TOO_MANY_REQUESTS,
                         "Too many games from your address this minute; please wait a little and send it again.",
                         request.retryAfter);
    }
    if (request.tooBig) return sendError(connection, request, MHD_HTTP_CONTENT_TOO_LARGE, TOO_BIG);
    // The name with its length: a %00 in it is refused, not taken as its end.
    const char* nameValue = nullptr;
    size_t nameLength = 0;
    std::string name;
    if (MHD_lookup_connection_value_n(connection, MHD_GET_ARGUMENT_KIND, "name", sizeof "name" - 1, &nameValue,
                                      &nameLength) == MHD_YES &&
        nameValue != nullptr) {
        name.assign(nameValue, nameLength);
    }
    if (!nameAllowed(name)) return sendError(connection, request, MHD_HTTP_BAD_REQUEST, NAME_RULE);
    Movie movie;
    std::string fault = submissionFault(request.body, movie);
    if (!fault.empty()) return sendError(connection, request, MHD_HTTP_BAD_REQUEST, fault);

    Store* store = httpStore(service);
    if (store == nullptr) return sendDatabaseDown(service, connection, request);
    NewGame game;
    game.id = sha256Hex(request.body);
    game.play = sha256Hex(playText(movie));
    request.gameId = game.id;
    // Sending a game again is harmless: it gets its record, and so does another recording of
    // the same play (with comments added, or other line endings).
    GameRecord record;
    int32_t found = storeFindGame(store, game.id, record);
    if (found == STORE_MISSING) found = storeFindPlay(store, game.play, record);
    if (found == STORE_DONE) return sendJson(connection, request, MHD_HTTP_OK, gameJson(record));
    if (found == STORE_DOWN) {
        std::fprintf(stderr, "eggrun-scores: the database refused: %s\n", storeLastError(store).c_str());
        return sendDatabaseDown(service, connection, request);
    }
    int32_t isBlocked = 0;
    game.client = addressKey(request.client);
    if (storeBlocked(store, name, game.client, isBlocked) != STORE_DONE) return sendDatabaseDown(service, connection, request);
    if (isBlocked) return sendError(connection, request, MHD_HTTP_FORBIDDEN, BLOCKED);
    game.name = name;
    game.packDigest = movie.packDigest;
    auto taken = service.verifier.packs.find(movie.packDigest);
    if (taken != service.verifier.packs.end()) {
        game.packName = taken->second.name;
    } else if (static_cast<int32_t>(movie.packName.size()) <= PACK_NAME_MOST_CHARACTERS) {
        game.packName = movie.packName;
    }
    game.movie = request.body;
    game.submitted = isoTimeNow();
    int32_t added = storeAddGame(store, game, service.options.queue);
    if (added == STORE_FULL) {
        return sendError(connection, request, MHD_HTTP_SERVICE_UNAVAILABLE, QUEUE_FULL, BUSY_RETRY_SECONDS);
    }
    if (added == STORE_EXISTS && (storeFindGame(store, game.id, record) == STORE_DONE ||
                                  storeFindPlay(store, game.play, record) == STORE_DONE)) {
        return sendJson(connection, request, MHD_HTTP_OK, gameJson(record));
    }
    if (added != STORE_DONE) {
        std::fprintf(stderr, "eggrun-scores: the database refused a game: %s\n", storeLastError(store).c_str());
        return sendDatabaseDown(service, connection, request);
    }
    wakeWorker(service);
    return sendJson(connection, request, MHD_HTTP_ACCEPTED,
                    "{\"id\": " + jsonString(game.id) + ", \"status\": \"pending\", \"url\": " +
                        jsonString("/api/games/" + game.id) + "}");
}

static MHD_Result answerGame(Service& service, MHD_Connection* connection, Request& request, const std::string& rest) {
    std::string id = rest;
    int32_t wantsMovie = 0;
    static const char MOVIE_SUFFIX[] = "/movie";
    if (id.size() > sizeof MOVIE_SUFFIX - 1 && id.compare(id.size() - (sizeof MOVIE_SUFFIX - 1), std::string::npos, MOVIE_SUFFIX) == 0) {
        id.resize(id.size() - (sizeof MOVIE_SUFFIX - 1));
        wantsMovie = 1;
    }
    if (!isGameId(id)) return sendError(connection, request, MHD_HTTP_NOT_FOUND, NO_SUCH_GAME);
    request.gameId = id;
    Store* store = httpStore(service);
    if (store == nullptr) return sendDatabaseDown(service, connection, request);
    if (wantsMovie) {
        std::string movie;
        int32_t found = storeFindMovie(store, id, movie);
        if (found == STORE_MISSING) return sendError(connection, request, MHD_HTTP_NOT_FOUND, NO_SUCH_GAME);
        if (found != STORE_DONE) return sendDatabaseDown(service, connection, request);
        return send(connection, request, MHD_HTTP_OK, movie, "text/plain; charset=utf-8", 0);
    }
    GameRecord record;
    int32_t found = storeFindGame(store, id, record);
    if (found == STORE_MISSING) return sendError(connection, request, MHD_HTTP_NOT_FOUND, NO_SUCH_GAME);
    if (found != STORE_DONE) return sendDatabaseDown(service, connection, request);
    return sendJson(connection, request, MHD_HTTP_OK, gameJson(record));
}

static MHD_Result answerTable(Service& service, MHD_Connection* connection, Request& request) {
    const char* packValue = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "pack");
    std::string pack = packValue != nullptr ? packValue : "builtin";
    std::string digest, packName;
    if (pack != "builtin") {
        auto taken = service.verifier.packs.find(pack);
        if (taken == service.verifier.packs.end()) {
            return sendError(connection, request, MHD_HTTP_NOT_FOUND, "There is no table for this level pack here.");
        }
        digest = pack;
        packName = taken->second.name;
    }
    int32_t limit = DEFAULT_TABLE_ENTRIES;
    const char* limitValue = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "limit");
    if (limitValue != nullptr && !readWholeNumber(limitValue, 1, MOST_TABLE_ENTRIES, limit)) {
        return sendError(connection, request, MHD_HTTP_BAD_REQUEST, LIMIT_RULE);
    }
    Store* store = httpStore(service);
    std::vector<TableEntry> entries;
    if (store == nullptr || storeTable(store, digest, limit, entries) != STORE_DONE) {
        return sendDatabaseDown(service, connection, request);
    }
    std::string out = "{\"pack\": " + jsonString(pack) + ", \"packName\": " +
                      (digest.empty() ? std::string("null") : jsonString(packName)) + ", \"entries\": [";
    for (size_t i = 0; i < entries.size(); ++i) {
        const TableEntry& entry = entries[i];
        if (i > 0) out += ", ";
        out += "{\"rank\": " + std::to_string(i + 1) + ", \"name\": " + jsonString(entry.name) +
               ", \"score\": " + std::to_string(entry.score) + ", \"level\": " + std::to_string(entry.level) +
               ", \"id\": " + jsonString(entry.id) + ", \"decided\": " + jsonString(entry.decided) + "}";
    }
    return sendJson(connection, request, MHD_HTTP_OK, out + "]}");
}

struct FileType {
    const char* ending;
    const char* type;
};

static const FileType FILE_TYPES[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".wasm", "application/wasm"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".bmp", "image/bmp"},
    {".wav", "audio/wav"},
    {".data", "application/octet-stream"},
    {".movie", "text/plain; charset=utf-8"},
    {".pack", "text/plain; charset=utf-8"},
    {".txt", "text/plain; charset=utf-8"},
};

static const char* fileType(const std::string& path) {
    for (const FileType& type : FILE_TYPES) {
        size_t length = std::strlen(type.ending);
        if (path.size() > length && path.compare(path.size() - length, length, type.ending) == 0) return type.type;
    }
    return "application/octet-stream";
}

static const char NO_SUCH_PAGE[] = "There is no such page here.";

// A file of the site: never outside its folder, whatever the path says.
static MHD_Result answerFile(Service& service, MHD_Connection* connection, Request& request, const std::string& url) {
    if (service.siteRoot.empty() || url.empty() || url[0] != '/' || url.find("/..") != std::string::npos ||
        url.find('\\') != std::string::npos) {
        return sendError(connection, request, MHD_HTTP_NOT_FOUND, NO_SUCH_PAGE);
    }
    std::string path = service.siteRoot + url;
    if (path.back() == '/') path += "index.html";
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) == nullptr) return sendError(connection, request, MHD_HTTP_NOT_FOUND, NO_SUCH_PAGE);
    std::string resolved = real;
    struct stat status;
    if (stat(resolved.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        resolved += "/index.html";
        path = resolved;
    }
    if (resolved.compare(0, service.siteRoot.size() + 1, service.siteRoot + "/") != 0) {
        return sendError(connection, request, MHD_HTTP_NOT_FOUND, NO_SUCH_PAGE);
    }
    int file = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0 || fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (file >= 0) close(file);
        return sendError(connection, request, MHD_HTTP_NOT_FOUND, NO_SUCH_PAGE);
    }
    MHD_Response* response = MHD_create_response_from_fd64(static_cast<uint64_t>(status.st_size), file);
    if (response == nullptr) {
        close(file);
        return MHD_NO;
    }
    request.status = MHD_HTTP_OK;
    request.bytes = static_cast<int64_t>(status.st_size);
    MHD_add_response_header(response, "Content-Type", fileType(resolved));
    // The page checks for a newer copy on every visit (its service worker included).
    MHD_add_response_header(response, "Cache-Control", "no-cache");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

// A host without its port: "example.org:8443" and "[::1]:80" as "example.org" and "[::1]".
static std::string hostName(const std::string& host) {
    size_t colon = host.rfind(':');
    if (colon == std::string::npos || (host[0] == '[' && host.back() == ']')) return host;
    return host.substr(0, colon);
}

// Whether a POST comes from the site's own pages: one without an Origin (a program, not a
// browser) does; a browser's names the page's origin, whose host must be the one asked. The
// ports are not compared: a proxy may name the host without the port the page was on.
static int32_t sameOrigin(MHD_Connection* connection) {
    const char* origin = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Origin");
    if (origin == nullptr) return 1;
    const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
    std::string text = origin;
    size_t scheme = text.find("://");
    if (host == nullptr || host[0] == '\0' || scheme == std::string::npos) return 0;
    std::string prefix = text.substr(0, scheme);
    if (prefix != "http" && prefix != "https") return 0;
    std::string originHost = text.substr(scheme + 3);
    if (originHost.empty()) return 0;
    return strcasecmp(hostName(originHost).c_str(), hostName(host).c_str()) == 0;
}

// How long a stopping server waits for the requests it has begun, and how often it looks.
static const int32_t STOP_GRACE_SECONDS = 10;
static const int32_t STOP_POLL_MS = 20;

static const char GAMES_PATH[] = "/api/games";
static const char GAME_PREFIX[] = "/api/games/";
static const char TABLES_PATH[] = "/api/tables";
static const char HEALTH_PATH[] = "/api/health";
static const char METRICS_PATH[] = "/api/metrics";
static const char API_PREFIX[] = "/api/";

static MHD_Result handleRequest(void* serverPointer, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* upload, size_t* uploadSize, void** context) {
    (void)version;
    HttpServer& server = *static_cast<HttpServer*>(serverPointer);
    Service& service = *server.service;
    std::string path = url;
    int32_t post = std::strcmp(method, MHD_HTTP_METHOD_POST) == 0;
    int32_t get = std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 || std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
    Request* request = static_cast<Request*>(*context);
    if (request == nullptr) {
        // The headers are in; the body, if any, comes in the next calls. A client that waits
        // to be told to send it (Expect: 100-continue) is refused an oversized body at once;
        // any other is answered once its body is read, or it would miss the answer.
        request = new Request{};
        *context = request;
        request->client = clientAddress(service, connection);
        request->method = method;
        request->path = path;
        request->started = monotonicMs();
        {
            std::lock_guard<std::mutex> hold(server.connectionsLock);
            server.requestsInFlight += 1;
        }
        if (post && path == GAMES_PATH) {
            request->retryAfter = countSubmission(service.rate, addressKey(request->client), monotonicMs());
            const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            const char* expect = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_EXPECT);
            if (length != nullptr && std::strtoll(length, nullptr, 10) > MOST_BODY_BYTES && expect != nullptr &&
                strcasecmp(expect, "100-continue") == 0) {
                request->answered = 1;
                return sendError(connection, *request, MHD_HTTP_CONTENT_TOO_LARGE, TOO_BIG);
            }
        }
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        // The cap holds while the body is read: what is over it is read and never kept, and a
        // client that sends on and on meets the request's deadline.
        if (!request->answered && !request->tooBig && request->retryAfter == 0) {
            if (static_cast<int64_t>(request->body.size() + *uploadSize) > MOST_BODY_BYTES) {
                request->tooBig = 1;
                request->body.clear();
                request->body.shrink_to_fit();
            } else {
                request->body.append(upload, *uploadSize);
            }
        }
        *uploadSize = 0;
        return MHD_YES;
    }
    if (request->answered) return MHD_YES;
    request->answered = 1;
    // The request is read: sending its answer, however slowly the client takes it, is no
    // longer held to the request's deadline.
    {
        std::lock_guard<std::mutex> hold(server.connectionsLock);
        auto open = server.connections.find(connection);
        if (open != server.connections.end()) open->second.reading = 0;
    }
    if (post && path == GAMES_PATH) {
        if (!sameOrigin(connection)) return sendError(connection, *request, MHD_HTTP_FORBIDDEN, CROSS_SITE);
        return answerPost(service, connection, *request);
    }
    if (path.compare(0, sizeof API_PREFIX - 1, API_PREFIX) == 0) {
        if (get && path == TABLES_PATH) return answerTable(service, connection, *request);
        if (get && path == HEALTH_PATH) return answerHealth(service, connection, *request);
        if (get && path == METRICS_PATH) return answerMetrics(service, connection, *request);
        if (get && path.compare(0, sizeof GAME_PREFIX - 1, GAME_PREFIX) == 0) {
            return answerGame(service, connection, *request, path.substr(sizeof GAME_PREFIX - 1));
        }
        if (path == GAMES_PATH) return sendNotAllowed(connection, *request, "POST");
        if (path == TABLES_PATH || path == HEALTH_PATH || path == METRICS_PATH ||
            path.compare(0, sizeof GAME_PREFIX - 1, GAME_PREFIX) == 0) {
            return sendNotAllowed(connection, *request, "GET, HEAD");
        }
        return sendError(connection, *request, MHD_HTTP_NOT_FOUND, NO_SUCH_PAGE);
    }
    if (!get) return sendNotAllowed(connection, *request, "GET, HEAD");
    return answerFile(service, connection, *request, path);
}

// The request log's line: the client as the proxy saw it, method, path (without its query),
// status, bytes of the answer's body, milliseconds, and the game's id when there is one.
static void logRequest(const Request& request, MHD_RequestTerminationCode code) {
    int64_t took = monotonicMs() - request.started;
    const char* ended = code == MHD_REQUEST_TERMINATED_COMPLETED_OK ? "" : " cut";
    std::fprintf(stderr, "eggrun-scores: request %s %s %s %d %lld %lldms %s%s\n", request.client.c_str(),
                 request.method.c_str(), request.path.c_str(), request.status, static_cast<long long>(request.bytes),
                 static_cast<long long>(took), request.gameId.empty() ? "-" : request.gameId.c_str(), ended);
}

static void requestDone(void* serverPointer, MHD_Connection* connection, void** context, MHD_RequestTerminationCode code) {
    HttpServer& server = *static_cast<HttpServer*>(serverPointer);
    if (*context == nullptr) return;
    Request* request = static_cast<Request*>(*context);
    if (request->status != 0) countAnswer(server.service->metrics, request->status);
    logRequest(*request, code);
    delete request;
    *context = nullptr;
    // The connection's next request starts its own time.
    std::lock_guard<std::mutex> hold(server.connectionsLock);
    server.requestsInFlight -= 1;
    auto open = server.connections.find(connection);
    if (open != server.connections.end()) {
        open->second.requestStarted = monotonicMs();
        open->second.reading = 1;
    }
}

static void connectionNotice(void* serverPointer, MHD_Connection* connection, void** socketContext,
                             MHD_ConnectionNotificationCode code) {
    (void)socketContext;
    HttpServer& server = *static_cast<HttpServer*>(serverPointer);
    std::string key = addressKey(peerAddress(connection));
    std::lock_guard<std::mutex> hold(server.connectionsLock);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        // Counted already when it was taken (acceptConnection).
        if (info != nullptr) server.connections[connection] = HttpServer::Open{info->connect_fd, monotonicMs(), 1, 0, key};
    } else {
        // Told before the socket is closed: the sweeper never touches a socket number reused.
        auto open = server.connections.find(connection);
        if (open == server.connections.end()) return;
        auto count = server.perAddress.find(open->second.key);
        if (count != server.perAddress.end() && --count->second <= 0) server.perAddress.erase(count);
        // (The trusted proxy's connections are never counted, so its key is never found.)
        server.connections.erase(open);
    }
}

// Whether a new connection is taken: every address but the trusted proxy's has its limit of
// connections open at once (an IPv6 one per /64).
static MHD_Result acceptConnection(void* serverPointer, const sockaddr* address, socklen_t length) {
    (void)length;
    HttpServer& server = *static_cast<HttpServer*>(serverPointer);
    std::string peer = addressText(address);
    if (!server.service->options.trustProxy.empty() && peer == server.service->options.trustProxy) return MHD_YES;
    std::string key = addressKey(peer);
    // Counted as it is taken, under the lock: the server's threads take connections at once,
    // and a count left to each connection's start would let a burst past the limit.
    std::lock_guard<std::mutex> hold(server.connectionsLock);
    int32_t& open = server.perAddress[key];
    if (open >= MOST_CONNECTIONS_PER_ADDRESS) return MHD_NO;
    open += 1;
    return MHD_YES;
}

// Once a second: a connection whose request has taken too long is shut down; the server then
// sees it closed and frees it.
static void sweepConnections(HttpServer& server) {
    std::unique_lock<std::mutex> wait(server.sweepLock);
    while (server.sweeping) {
        server.sweepWake.wait_for(wait, std::chrono::seconds(1));
        std::lock_guard<std::mutex> hold(server.connectionsLock);
        int64_t now = monotonicMs();
        for (auto& open : server.connections) {
            if (!open.second.cut && open.second.reading && now - open.second.requestStarted > MOST_REQUEST_SECONDS * 1000) {
                shutdown(open.second.socket, SHUT_RDWR);
                open.second.cut = 1;
            }
        }
    }
}

HttpServer* startHttp(Service& service, int listenSocket, std::string& error) {
    HttpServer* server = new HttpServer{};
    server->service = &service;
    server->sweeping = 1;
    // ITC: the server can stop taking connections and still finish the requests it has.
    unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG | MHD_USE_ITC;
    // The limit of connections per address is kept here, not by the server, so that the
    // trusted proxy, through which every client comes, is spared it and no one else is.
    server->daemon = MHD_start_daemon(
        flags, 0, acceptConnection, server, handleRequest, server, MHD_OPTION_LISTEN_SOCKET, listenSocket,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned int>(HTTP_THREADS), MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned int>(MOST_CONNECTIONS), MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned int>(IDLE_CONNECTION_SECONDS),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(CONNECTION_MEMORY_BYTES), MHD_OPTION_NOTIFY_COMPLETED,
        requestDone, server, MHD_OPTION_NOTIFY_CONNECTION, connectionNotice, server, MHD_OPTION_END);
    if (server->daemon == nullptr) {
        error = "cannot start the HTTP server";
        delete server;
        return nullptr;
    }
    server->sweeper = std::thread(sweepConnections, std::ref(*server));
    return server;
}

void stopHttp(HttpServer* server) {
    if (server == nullptr) return;
    // No new connection is taken (the listening socket stays the caller's to close); the
    // requests begun are given a while to be answered.
    MHD_quiesce_daemon(server->daemon);
    int64_t deadline = monotonicMs() + STOP_GRACE_SECONDS * 1000;
    while (monotonicMs() < deadline) {
        {
            std::lock_guard<std::mutex> hold(server->connectionsLock);
            if (server->requestsInFlight <= 0) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(STOP_POLL_MS));
    }
    MHD_stop_daemon(server->daemon);
    {
        std::lock_guard<std::mutex> hold(server->sweepLock);
        server->sweeping = 0;
    }
    server->sweepWake.notify_all();
    server->sweeper.join();
    delete server;
}
