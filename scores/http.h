// The HTTP edge of the high-score service (GNU libmicrohttpd): the routes of /api/, the site's
// files, the body cap, the per-address rate and the deadlines against slow clients.
#pragma once

#include <cstdint>
#include <string>

#include "scores/service.h"

struct HttpServer;

// Starts serving on the listening socket. Null with error set when it cannot.
HttpServer* startHttp(Service& service, int listenSocket, std::string& error);
// Stops taking connections, finishes the requests in flight (for a while at most) and closes
// every connection; the listening socket is left open for the caller to close.
void stopHttp(HttpServer* server);

// Whether name may stand in a table: 1 to 12 of A-Z a-z 0-9, space, '.', '-', '_'.
int32_t nameAllowed(const std::string& name);

// The lower-case hex SHA-256 of bytes.
std::string sha256Hex(const std::string& bytes);
