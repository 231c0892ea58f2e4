// Desktop pads: axis, hat and button events driven through the event seam come out as the
// handheld's own button events, and the mapping file changes which.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/events.h"
#include "desktop/front.h"
#include "desktop/gamepad.h"
#include "drive/clock.h"
#include "drive/input.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "tests/support.h"

namespace {

SDL_Event axisEvent(int axis, int value) {
    SDL_Event event = SDL_Event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

SDL_Event hatEvent(Uint8 value, int hat = 0) {
    SDL_Event event = SDL_Event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.hat = static_cast<Uint8>(hat);
    event.jhat.value = value;
    return event;
}

// A handheld button event as the game takes it: +N pressed, -N released (button 0 as "+0"/"-0").
std::string named(const SDL_Event& event) {
    if (event.type == SDL_JOYBUTTONDOWN) return "+" + std::to_string(event.jbutton.button);
    if (event.type == SDL_JOYBUTTONUP) return "-" + std::to_string(event.jbutton.button);
    return "type " + std::to_string(event.type);
}

// The desktop's devices with the scripted queue standing in for SDL's.
int scriptedDesktopEvent(SDL_Event* event) { return filterDesktopEvents(takeScriptedEvent, event); }

// Feeds one raw event through the filter and returns every event the game is then given.
std::string through(const SDL_Event& raw) {
    queueScriptedEvent(raw);
    std::string taken;
    SDL_Event record = SDL_Event{};
    while (scriptedDesktopEvent(&record)) taken += (taken.empty() ? "" : " ") + named(record);
    return taken;
}

class Gamepad : public ::testing::Test {
protected:
    void SetUp() override {
        useScriptedEvents();
        setPadFamily(PAD_FAMILY_XBOX);
        useDesktopGamepads();
        resetFrontEnd("");
        // On the title, where the pad's Start is the game's; in play it pauses.
        gameState = STATE_TITLE;
    }
};

struct Step {
    SDL_Event raw;
    const char* given;  // what the game takes, in order
};

void expectSteps(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(through(steps[i].raw), steps[i].given) << "step " << i;
}

}  // namespace

// The stick's buttons: 0 up, 1 up-left, 2 left, 3 down-left, 4 down, 5 down-right, 6 right,
// 7 up-right; START 8, SELECT 9, A 12, B 13, X 14, Y 15.
TEST_F(Gamepad, StickMovesPastTheDeadZoneOnly) {
    expectSteps({
        {axisEvent(0, 8000), ""},          // inside the dead zone
        {axisEvent(0, 8001), "+6"},        // right
        {axisEvent(0, 30000), ""},         // still right
        {axisEvent(1, -9000), "-6 +7"},    // up-right: the old direction goes first
        {axisEvent(0, -20000), "-7 +1"},   // up-left
        {axisEvent(1, 0), "-1 +2"},        // left
        {axisEvent(0, -8000), "-2"},       // back in the middle
        {axisEvent(3, 32767), ""},         // the other stick does nothing
        {axisEvent(1, 32767), "+4"},       // down
        {axisEvent(1, -32768), "-4 +0"},   // straight across to up
    });
}

TEST_F(Gamepad, HatMovesInEightDirections) {
    expectSteps({
        {hatEvent(SDL_HAT_UP), "+0"},
        {hatEvent(SDL_HAT_RIGHTDOWN), "-0 +5"},
        {hatEvent(SDL_HAT_LEFT), "-5 +2"},
        {hatEvent(SDL_HAT_LEFTUP), "-2 +1"},
        {hatEvent(SDL_HAT_DOWN, 1), ""},  // a second hat does nothing
        {hatEvent(SDL_HAT_CENTERED), "-1"},
        {hatEvent(SDL_HAT_CENTERED), ""},
    });
}

TEST_F(Gamepad, FaceButtonsJumpStartStartsBackQuits) {
    expectSteps({
        {keyEvent(SDL_KEYDOWN, SDLK_LEFT), "type 2"},  // keys pass as they are
        {buttonEvent(SDL_JOYBUTTONDOWN, 0), "+12"},
        {buttonEvent(SDL_JOYBUTTONUP, 0), "-12"},
        {buttonEvent(SDL_JOYBUTTONDOWN, 1), "+13"},
        {buttonEvent(SDL_JOYBUTTONDOWN, 2), "+14"},
        {buttonEvent(SDL_JOYBUTTONDOWN, 3), "+15"},
        {buttonEvent(SDL_JOYBUTTONDOWN, 7), "+8"},
        {buttonEvent(SDL_JOYBUTTONUP, 7), "-8"},
        {buttonEvent(SDL_JOYBUTTONDOWN, 6), "+9"},
        {buttonEvent(SDL_JOYBUTTONDOWN, 10), ""},
        {buttonEvent(SDL_JOYBUTTONDOWN, 200), ""}, // beyond the table
    });
}

// Without the pads turned on the desktop's filter hands joystick buttons on as they come.
TEST(GamepadOff, ButtonsPassUnchanged) {
    useScriptedEvents();
    EXPECT_EQ(through(buttonEvent(SDL_JOYBUTTONDOWN, 4)), "+4");
    // A stick's motion is nothing the game reads: it goes no further.
    EXPECT_EQ(through(axisEvent(0, 30000)), "");
}

// Each family's buttons 0 to 15 pressed on the title, in play: what the game is given. Only
// the family's own Back quits (the handheld's SELECT, 9) and its Start starts (8); the
// shoulders open the title's screens and reach no game; an unknown pad gives only jumps.
TEST_F(Gamepad, DefaultsFollowThePadsFamily) {
    struct Case {
        PadFamily family;
        const char* given;  // for pad buttons 0 to 15, in order
    } cases[] = {
        {PAD_FAMILY_UNKNOWN, "+12 +13 +14 +15"},
        {PAD_FAMILY_XBOX, "+12 +13 +14 +15 +9 +8"},
        {PAD_FAMILY_PLAYSTATION, "+12 +13 +14 +15 +9 +8"},
        {PAD_FAMILY_CONTROLLER, "+12 +13 +14 +15 +9 +8"},
    };
    for (const Case& one : cases) {
        setPadFamily(one.family);
        useDesktopGamepads();
        std::string given;
        for (int button = 0; button < 16; ++button) {
            resetFrontEnd("");
            std::string taken = through(buttonEvent(SDL_JOYBUTTONDOWN, button));
            if (!taken.empty()) given += (given.empty() ? "" : " ") + taken;
        }
        EXPECT_EQ(given, one.given) << "family " << one.family;
    }
    // Where each family puts Back and Start.
    setPadFamily(PAD_FAMILY_PLAYSTATION);
    useDesktopGamepads();
    EXPECT_EQ(padMapping.button[6], PAD_NO_BUTTON);  // L2
    EXPECT_EQ(padMapping.button[7], PAD_NO_BUTTON);  // R2
    EXPECT_EQ(padMapping.button[8], BUTTON_SELECT);  // Share
    EXPECT_EQ(padMapping.button[9], BUTTON_START);   // Options
    setPadFamily(PAD_FAMILY_CONTROLLER);
    useDesktopGamepads();
    EXPECT_EQ(padMapping.button[4], BUTTON_SELECT);  // Back
    EXPECT_EQ(padMapping.button[6], BUTTON_START);   // Start
    EXPECT_EQ(padMapping.button[9], PAD_PRACTICE);   // the left shoulder
}

// A pad's family by its name, or SDL 2's layout whatever the name.
TEST(GamepadFamily, NameTellsTheFamily) {
    struct Case {
        const char* name;
        int32_t controllerLayout;
        PadFamily family;
    } cases[] = {
        {"Sony Interactive Entertainment Wireless Controller", 0, PAD_FAMILY_PLAYSTATION},
        {"Sony Interactive Entertainment DualSense Wireless Controller", 0, PAD_FAMILY_PLAYSTATION},
        {"PLAYSTATION(R)3 Controller", 0, PAD_FAMILY_PLAYSTATION},
        {"Microsoft X-Box 360 pad", 0, PAD_FAMILY_XBOX},
        {"Xbox Wireless Controller", 0, PAD_FAMILY_XBOX},
        {"Generic USB Joystick", 0, PAD_FAMILY_UNKNOWN},
        {"", 0, PAD_FAMILY_UNKNOWN},
        {nullptr, 0, PAD_FAMILY_UNKNOWN},
        {"Sony Interactive Entertainment Wireless Controller", 1, PAD_FAMILY_CONTROLLER},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(padFamily(one.name, one.controllerLayout), one.family) << (one.name ? one.name : "no name");
    }
}

// Through the real frame loop: one translated event per pass, the controls follow.
TEST_F(Gamepad, FrameLoopSeesTheHandheldsButtons) {
    useVirtualClock();
    resetFrameLoop();
    usePlayerInput(scriptedDesktopEvent);
    gameState = 0;  // no state handler: only the controls are looked at
    queueScriptedEvent(axisEvent(0, 20000));
    queueScriptedEvent(axisEvent(1, 20000));
    runFramePass();
    EXPECT_EQ(controls.right, 1);
    EXPECT_EQ(controls.down, 0);
    runFramePass();  // takes the release of right
    EXPECT_EQ(controls.right, 0);
    runFramePass();  // then the press of down-right
    EXPECT_EQ(controls.right, 1);
    EXPECT_EQ(controls.down, 1);
    queueScriptedEvent(buttonEvent(SDL_JOYBUTTONDOWN, 2));
    runFramePass();
    EXPECT_EQ(controls.jump, 1);
    EXPECT_EQ(frameEvent.jbutton.button, BUTTON_X);
}

TEST_F(Gamepad, MappingFileChangesTheLayoutAndReportsBadLines) {
    std::string folder = makeTempDir();
    std::string path = folder + "/gamepad.txt";
    {
        std::ofstream file(path);
        file << "# a pad with Start at 9 and Select at 8\n"
                "button 9 start\n"
                "button 8 quit   # select\n"
                "button 7 none\n"
                "\n"
                "button 0 fly\n"        // line 6: no such action
                "button 40 jump\n"      // line 7: no such button
                "stick 3 4\n"
                "dead-zone 100\n"
                "shoulder 4 jump\n"     // line 10: no such setting
                "stick 2\n"             // line 11: one axis
                "button 5 left\n";
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadPadMapping(path.c_str()), 4);
    std::string messages = testing::internal::GetCapturedStderr();
    for (const char* line : {":6:", ":7:", ":10:", ":11:"}) {
        EXPECT_NE(messages.find(path + line), std::string::npos) << messages;
    }
    expectSteps({
        {buttonEvent(SDL_JOYBUTTONDOWN, 9), "+8"},
        {buttonEvent(SDL_JOYBUTTONDOWN, 8), "+9"},
        {buttonEvent(SDL_JOYBUTTONDOWN, 7), ""},
        {buttonEvent(SDL_JOYBUTTONDOWN, 0), "+12"},  // the bad line left button 0 as it was
        {buttonEvent(SDL_JOYBUTTONDOWN, 5), "+2"},
        {axisEvent(0, 30000), ""},                   // the stick is on axes 3 and 4 now
        {axisEvent(3, 101), "+6"},
        {axisEvent(4, -101), "-6 +7"},
    });
    std::remove(path.c_str());
    std::remove(folder.c_str());
}

TEST_F(Gamepad, MissingMappingFileIsSilent) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadPadMapping("/no/such/folder/gamepad.txt"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(through(buttonEvent(SDL_JOYBUTTONDOWN, 7)), "+8");
}
