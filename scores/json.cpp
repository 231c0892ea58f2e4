// JSON strings and times.
#include "scores/json.h"

#include <time.h>

#include <cstdio>

#include "scores/limits.h"

// The length of the UTF-8 character that starts at text[at], or 0 when the bytes there are
// not one (a stray continuation, a cut-off or overlong sequence, a surrogate, beyond U+10FFFF).
static size_t utf8Length(const std::string& text, size_t at) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    // The lead byte is read as unsigned so that bytes from 0x80 up compare as byte values; at must
    // lie inside text.
    size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    // Leads 0x80 to 0xc1 and 0xf5 upward give 0 here, as does a sequence running past the end of
    // text. For example, a lone 0xe2 as the last byte gives 0.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 0;
    }
    unsigned char second = static_cast<unsigned char>(text[at + 1]);
    // These checks rule out what the lead byte alone cannot. After 0xe0, a second byte below 0xa0
    // is overlong. After 0xed, one from 0xa0 up encodes U+D800..U+DFFF. After 0xf0, one below 0x90
    // is overlong, and after 0xf4, one from 0x90 up passes U+10FFFF. So ED A0 80 gives 0.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) || (lead == 0xf0 && second < 0x90) ||
        (lead == 0xf4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

// U+FFFD in UTF-8.
static const char REPLACEMENT[] = "\xef\xbf\xbd";

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    size_t at = 0;
    while (at < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        size_t length = utf8Length(text, at);
        // Each bad byte becomes one U+FFFD and the scan moves on by one byte, so a cut-off E2 82
        // comes out as two replacements.
        if (length == 0) {
            out += REPLACEMENT;
            at += 1;
        } else if (length > 1) {
            out.append(text, at, length);
            at += length;
        } else if (c == '"' || c == '\\' || c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            at += 1;
        } else {
            out += static_cast<char>(c);
            at += 1;
        }
    }
    return out + "\"";
}

std::string capReason(const std::string& text) {
    if (static_cast<int32_t>(text.size()) <= MOST_REASON_BYTES) return text;
    // text is longer than the cap here, so text[end] at index MOST_REASON_BYTES is inside it.
    size_t end = MOST_REASON_BYTES;
    // Back to the start of the character the cut falls in.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    // When é (C3 A9) sits at bytes 499 and 500, end backs from 500 to 499. The kept part is then
    // bytes 0 to 498, and "..." follows it.
    return text.substr(0, end) + "...";
}

std::string jsonError(const std::string& message) { return "{\"error\": " + jsonString(message) + "}"; }

static std::string isoTime(time_t seconds, long milliseconds) {
    tm utc;
    // The UTC fields count years from 1900 and months from 0, hence the additions below.
    // milliseconds is 0 to 999, which fills %03ld.
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, milliseconds);
    return text;
}

std::string isoTimeNow() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds become milliseconds by truncation: 123999999 ns gives 123.
    return isoTime(now.tv_sec, now.tv_nsec / 1000000);
}

std::string isoTimeAgo(int32_t seconds) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Only whole seconds are taken off, so the milliseconds stay those of now. The fields have
    // fixed widths, so text order matches time order.
    return isoTime(now.tv_sec - seconds, now.tv_nsec / 1000000);
}

int64_t monotonicMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The monotonic clock is not moved by setting the wall clock, so it measures intervals only.
    // For example, 5 s and 250000000 ns give 5250.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
