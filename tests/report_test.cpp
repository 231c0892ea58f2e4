// The device lines the game prints for a handheld's log when EGGRUN_DEVICE_LOG asks for them,
// and nothing of them otherwise: the real game on the dummy drivers, shown the title for a few
// dozen passes, then ended as a log-out ends it.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/fixtures.h"
#include "tests/support.h"

namespace {

struct DeviceLogCase {
    const char* setting;  // how the environment sets EGGRUN_DEVICE_LOG ("" leaves it out)
    bool lines;           // whether the two lines are printed
};

const DeviceLogCase DEVICE_LOG_CASES[] = {
    {"", false},
    {"EGGRUN_DEVICE_LOG=0", false},
    {"EGGRUN_DEVICE_LOG=", false},
    {"EGGRUN_DEVICE_LOG=1", true},
};

}  // namespace

TEST(DeviceLog, PrintsTheScreenThePadsAndThePaceOnlyWhenAsked) {
    for (const DeviceLogCase& each : DEVICE_LOG_CASES) {
        SCOPED_TRACE(std::string("environment: '") + each.setting + "'");
        std::string home = makeTempDir();
        const std::string shot = home + "/title.bmp";
        ChildResult result = runUntilShotThenEnd(
            "cd '" + sourceDir() + "' && exec env -u EGGRUN_DEVICE_LOG -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME='" +
                home + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + each.setting + " " +
                programCommand("eggrun") + " --scale 2 --shot 40:'" + shot + "'",
            shot);
        EXPECT_EQ(result.status, 0) << result.output;
        std::smatch found;
        bool start = std::regex_search(
            result.output, found, std::regex("eggrun: screen 640x480, the game shown at 2x in a window; 0 pads\n"));
        bool end = std::regex_search(result.output, found,
                                     std::regex("eggrun: ([0-9]+) passes in [0-9]+\\.[0-9]{3} s: [0-9]+\\.[0-9] "
                                                "passes a second\n"));
        EXPECT_EQ(start, each.lines) << result.output;
        EXPECT_EQ(end, each.lines) << result.output;
        if (end) {
            EXPECT_GE(std::stoi(found[1].str()), 40) << result.output;
        }
        if (!each.lines) {
            EXPECT_EQ(result.output, "") << "the game says nothing unless asked";
        }
    }
}
