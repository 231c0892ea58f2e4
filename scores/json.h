// The little JSON the service writes: strings escaped so that no answer can carry markup, and
// ISO 8601 times.
#pragma once

#include <cstdint>
#include <string>

// text as a JSON string, quotes included. Quotes, backslashes, control characters and the
// characters of markup (< > &) are written as escapes; bytes that are not UTF-8 as U+FFFD.
std::string jsonString(const std::string& text);

// text cut to MOST_REASON_BYTES at most, never inside a character, for the store.
std::string capReason(const std::string& text);

// {"error": message}
std::string jsonError(const std::string& message);

// The time now in ISO 8601 UTC with milliseconds, "2026-12-17T17:30:00.123Z".
std::string isoTimeNow();

// The time seconds ago, as isoTimeNow writes it (so that the two compare as text).
std::string isoTimeAgo(int32_t seconds);

// Milliseconds on the clock that never steps back.
int64_t monotonicMs();
