// The pad layout the PortMaster port ships (port/gamepad.txt): every line reads, and each of
// sdl12-compat's game-controller buttons presses the handheld button the port's README promises.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "desktop/gamepad.h"
#include "shell/controls.h"

namespace {

struct ControllerButton {
    int32_t padButton;       // as sdl12-compat numbers a game controller's buttons
    int32_t handheldButton;  // what the port's layout makes of it
    const char* name;
};

const ControllerButton PORT_LAYOUT[] = {
    {0, BUTTON_A, "A"},
    {1, BUTTON_A, "B"},
    {2, BUTTON_A, "X"},
    {3, BUTTON_A, "Y"},
    {4, BUTTON_SELECT, "Back"},
    {5, PAD_NO_BUTTON, "Guide"},
    {6, BUTTON_START, "Start"},
    {7, PAD_NO_BUTTON, "left stick"},
    {8, PAD_NO_BUTTON, "right stick"},
    {9, PAD_PRACTICE, "left shoulder"},  // the title's practice chooser
    {10, PAD_KEYS, "right shoulder"},     // the title's keys screen
    {11, BUTTON_UP, "d-pad up"},
    {12, BUTTON_DOWN, "d-pad down"},
    {13, BUTTON_LEFT, "d-pad left"},
    {14, BUTTON_RIGHT, "d-pad right"},
};

}  // namespace

TEST(PortLayout, EveryControllerButtonDoesWhatTheReadmeSays) {
    // The port asks sdl12-compat for SDL 2's game-controller layout.
    setPadFamily(PAD_FAMILY_CONTROLLER);
    useDesktopGamepads();
    std::string path = std::string(EGGRUN_SOURCE_DIR) + "/port/gamepad.txt";
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr) << path << " is missing";
    std::fclose(file);
    ASSERT_EQ(loadPadMapping(path.c_str()), 0) << path << " has lines the game leaves out";
    for (const ControllerButton& button : PORT_LAYOUT) {
        EXPECT_EQ(padMapping.button[button.padButton], button.handheldButton) << button.name;
    }
    EXPECT_EQ(padMapping.stickAcross, 0);
    EXPECT_EQ(padMapping.stickDown, 1);
}
