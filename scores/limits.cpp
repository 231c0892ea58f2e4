// The per-address rate of submissions: the times of each address's last minute of them.
#include "scores/limits.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>

void startRateLimit(RateLimit& limit, int32_t perMinute) {
    // With lastSweep at 0, the first count sweeps once the clock reads past a minute.
    limit.perMinute = perMinute;
    limit.sent.clear();
    limit.lastSweep = 0;
}

int32_t countSubmission(RateLimit& limit, const std::string& address, int64_t nowMs) {
    // With no limit, nothing is locked or recorded.
    if (limit.perMinute == 0) return 0;
    std::lock_guard<std::mutex> hold(limit.lock);
    // Addresses quiet for a minute are forgotten, at most once a minute, so the map holds only
    // the last minute's senders.
    if (nowMs - limit.lastSweep > RATE_WINDOW_MS) {
        for (auto it = limit.sent.begin(); it != limit.sent.end();) {
            if (it->second.empty() || nowMs - it->second.back() >= RATE_WINDOW_MS) {
                it = limit.sent.erase(it);
            } else {
                ++it;
            }
        }
        limit.lastSweep = nowMs;
    }
    // A new address gets an empty list here.
    std::vector<int64_t>& times = limit.sent[address];
    size_t old = 0;
    while (old < times.size() && nowMs - times[old] >= RATE_WINDOW_MS) ++old;
    times.erase(times.begin(), times.begin() + old);
    if (static_cast<int32_t>(times.size()) >= limit.perMinute) {
        // When the list is full, the wait lasts until the oldest time leaves the window, rounded
        // up to whole seconds. With the oldest 45000 ms ago the wait is 15000 ms, giving 15; 14001
        // ms also gives 15.
        int64_t wait = RATE_WINDOW_MS - (nowMs - times.front());
        return static_cast<int32_t>((wait + 999) / 1000);
    }
    times.push_back(nowMs);
    return 0;
}

std::string addressKey(const std::string& address) {
    unsigned char bytes[16];
    // IPv4 text (no ':') and anything inet_pton rejects is its own key.
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), bytes) != 1) return address;
    static const unsigned char MAPPED_V4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    char text[64];
    // An IPv4-mapped ::ffff:a.b.c.d counts as the IPv4 address, so one client has one key however
    // it is seen.
    if (std::equal(MAPPED_V4, MAPPED_V4 + 12, bytes)) {
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[12], bytes[13], bytes[14], bytes[15]);
        return text;
    }
    // Only the first eight bytes are kept, as four hex groups without leading zeros:
    // 2001:db8:1:2:3::4 becomes "2001:db8:1:2::/64".
    std::snprintf(text, sizeof text, "%x:%x:%x:%x::/64", bytes[0] << 8 | bytes[1], bytes[2] << 8 | bytes[3],
                  bytes[4] << 8 | bytes[5], bytes[6] << 8 | bytes[7]);
    return text;
}
