// The per-address rate of submissions, on a clock the test sets, and the escaping that keeps
// markup out of every answer.
#include <gtest/gtest.h>

#include "scores/json.h"
#include "scores/limits.h"

namespace {

TEST(RateLimit, LetsEachAddressSendItsRateInAnyMinuteAndSaysHowLongToWait) {
    RateLimit limit;
    startRateLimit(limit, 3);
    const int64_t start = 1000000;
    EXPECT_EQ(countSubmission(limit, "10.0.0.1", start), 0);
    EXPECT_EQ(countSubmission(limit, "10.0.0.1", start + 20000), 0);
    EXPECT_EQ(countSubmission(limit, "10.0.0.1", start + 40000), 0);
    // The fourth within the minute waits until the first is a minute old: 10 s, rounded up.
    EXPECT_EQ(countSubmission(limit, "10.0.0.1", start + 50000), 10);
    EXPECT_EQ(countSubmission(limit, "10.0.0.1", start + 59001), 1);
    EXPECT_EQ(countSubmission(limit, "10.0.0.2", start + 50000), 0) << "another address has its own count";
    // A refused submission is not counted: once the first is a minute old, one more may go.
    EXPECT_EQ(countSubmission(limit, "10.0.0.1", start + 60000), 0);
    EXPECT_EQ(countSubmission(limit, "10.0.0.1", start + 60001), 20);

    RateLimit none;
    startRateLimit(none, 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(countSubmission(none, "10.0.0.1", start), 0);
}

TEST(JsonString, WritesQuotesControlsAndMarkupAsEscapes) {
    EXPECT_EQ(jsonString("Ann B."), "\"Ann B.\"");
    EXPECT_EQ(jsonString("<b>\"x\" & y\\</b>\n"),
              "\"\\u003cb\\u003e\\u0022x\\u0022 \\u0026 y\\u005c\\u003c/b\\u003e\\u000a\"");
    EXPECT_EQ(jsonString("Verger \xc3\xa9t\xc3\xa9"), "\"Verger \xc3\xa9t\xc3\xa9\"") << "UTF-8 is kept as it is";
}

TEST(AddressKey, CountsAnIpv6AddressByItsSlash64AndAnIpv4OneAsItself) {
    const struct {
        const char* address;
        const char* key;
    } cases[] = {
        {"203.0.113.5", "203.0.113.5"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:0db8:0001:0002:ffff:ffff:ffff:fffe", "2001:db8:1:2::/64"},
        {"2001:db8::1", "2001:db8:0:0::/64"},
        {"::ffff:198.51.100.7", "198.51.100.7"},
        {"::1", "0:0:0:0::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& each : cases) EXPECT_EQ(addressKey(each.address), each.key) << each.address;
}

TEST(JsonString, WritesBytesThatAreNotUtf8AsReplacementCharacters) {
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"caf\xe9", "\"caf\xef\xbf\xbd\""},                       // Latin-1, not UTF-8
        {"\xc3", "\"\xef\xbf\xbd\""},                             // cut off
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},             // overlong
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""}, // a surrogate
        {"\xf0\x9f\xa5\x9a egg", "\"\xf0\x9f\xa5\x9a egg\""},         // four bytes, kept
    };
    for (const auto& each : cases) EXPECT_EQ(jsonString(each.text), each.json) << each.text;
    std::string long_reason = std::string(MOST_REASON_BYTES - 1, 'x') + "\xc3\xa9 and more";
    std::string capped = capReason(long_reason);
    EXPECT_EQ(capped, std::string(MOST_REASON_BYTES - 1, 'x') + "...") << "never cut inside a character";
}

}  // namespace
