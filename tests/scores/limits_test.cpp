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

}  // namespace
