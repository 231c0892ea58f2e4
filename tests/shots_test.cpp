// The --shot PASS:FILE option that the game and the headless runner share.
#include <gtest/gtest.h>

#include <string>

#include "drive/shots.h"

namespace {

TEST(Shots, PassAndFileAreReadOrRefused) {
    struct Case {
        const char* text;
        int accepted;
        int32_t pass;
        const char* path;
    };
    const Case cases[] = {
        {"0:title.bmp", 1, 0, "title.bmp"},
        {"2147483647:f.bmp", 1, 2147483647, "f.bmp"},
        {"007:f.bmp", 1, 7, "f.bmp"},
        {"5:c:/shots/a.bmp", 1, 5, "c:/shots/a.bmp"},  // the first colon ends the pass
        {"2147483648:f.bmp", 0, 0, ""},                 // beyond 32 bits
        {"99999999999:f.bmp", 0, 0, ""},                // would overflow while read
        {"-1:f.bmp", 0, 0, ""},
        {"1x:f.bmp", 0, 0, ""},
        {":f.bmp", 0, 0, ""},
        {"3:", 0, 0, ""},
        {"3", 0, 0, ""},
    };
    for (const Case& c : cases) {
        ScreenShot shot = {-1, "untouched"};
        EXPECT_EQ(parseScreenShot(c.text, shot), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(shot.pass, c.pass) << c.text;
            EXPECT_EQ(shot.path, c.path) << c.text;
        }
    }
}

}  // namespace
