// Keys and buttons to held flags, the diagonals, and the master volume.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstring>

#include "shell/controls.h"
#include "shell/cues.h"
#include "tests/support.h"

namespace {

// Each event is followed by deriveControls, so the checks below read the controls flags as derived
// from what handleEvent has just recorded, not as they stood before the event.
void apply(const SDL_Event& event) {
    handleEvent(&event);
    deriveControls();
}

// Pairs a key with a pointer into the global controls, so the loop can read the flag that key
// should raise after each event.
struct KeyCase {
    SDLKey key;
    int32_t* flag;
};

TEST(Controls, EachKeySetsAndClearsItsFlag) {
    const KeyCase cases[] = {
        {SDLK_UP, &controls.up},     {SDLK_DOWN, &controls.down},   {SDLK_RIGHT, &controls.right},
        {SDLK_LEFT, &controls.left}, {SDLK_SPACE, &controls.jump},  {SDLK_TAB, &controls.start},
        {SDLK_ESCAPE, &controls.quit},
    };
    // Each key is pressed and then released, so the flag must go 1 and then back to 0, and the
    // next case starts with it cleared.
    for (const KeyCase& c : cases) {
        apply(keyEvent(SDL_KEYDOWN, c.key));
        EXPECT_EQ(*c.flag, 1) << "key " << c.key;
        apply(keyEvent(SDL_KEYUP, c.key));
        EXPECT_EQ(*c.flag, 0) << "key " << c.key;
    }
    // Any other key changes nothing.
    Controls before = controls;
    // The whole struct is compared byte for byte, so a stray change to any flag fails, not only to
    // the seven above.
    apply(keyEvent(SDL_KEYDOWN, SDLK_a));
    EXPECT_EQ(0, memcmp(&before, &controls, sizeof controls));
}

// Pointers to members let one table cover straight and diagonal buttons: a straight button names
// the same member twice, while a diagonal such as BUTTON_UP_LEFT names up and left, and both must
// rise and fall together.
struct ButtonCase {
    int button;
    int32_t Controls::*up;
    int32_t Controls::*second;  // the other direction a diagonal holds
};

// The four face buttons A, B, X and Y all lead to the same jump flag.
TEST(Controls, EachButtonSetsAndClearsItsFlags) {
    const ButtonCase cases[] = {
        {BUTTON_UP, &Controls::up, &Controls::up},
        {BUTTON_UP_LEFT, &Controls::up, &Controls::left},
        {BUTTON_LEFT, &Controls::left, &Controls::left},
        {BUTTON_DOWN_LEFT, &Controls::down, &Controls::left},
        {BUTTON_DOWN, &Controls::down, &Controls::down},
        {BUTTON_DOWN_RIGHT, &Controls::down, &Controls::right},
        {BUTTON_RIGHT, &Controls::right, &Controls::right},
        {BUTTON_UP_RIGHT, &Controls::up, &Controls::right},
        {BUTTON_START, &Controls::start, &Controls::start},
        {BUTTON_SELECT, &Controls::quit, &Controls::quit},
        {BUTTON_A, &Controls::jump, &Controls::jump},
        {BUTTON_B, &Controls::jump, &Controls::jump},
        {BUTTON_X, &Controls::jump, &Controls::jump},
        {BUTTON_Y, &Controls::jump, &Controls::jump},
    };
    for (const ButtonCase& c : cases) {
        apply(buttonEvent(SDL_JOYBUTTONDOWN, c.button));
        EXPECT_EQ(controls.*c.up, 1) << "button " << c.button;
        EXPECT_EQ(controls.*c.second, 1) << "button " << c.button;
        apply(buttonEvent(SDL_JOYBUTTONUP, c.button));
        EXPECT_EQ(controls.*c.up, 0) << "button " << c.button;
        EXPECT_EQ(controls.*c.second, 0) << "button " << c.button;
    }
}

// These three buttons must leave both the derived controls and the recorded held inputs all zero.
TEST(Controls, ButtonsWithoutAMeaningChangeNothing) {
    for (int button : {BUTTON_L, BUTTON_R, BUTTON_CLICK}) {
        apply(buttonEvent(SDL_JOYBUTTONDOWN, button));
        const Controls released = {};
        const HeldInputs nothingHeld = {};
        EXPECT_EQ(0, memcmp(&controls, &released, sizeof controls)) << button;
        EXPECT_EQ(0, memcmp(&heldInputs, &nothingHeld, sizeof heldInputs)) << button;
    }
}

// The left arrow and the left button feed one flag: releasing the button clears left although the
// arrow was never released.
TEST(Controls, ArrowAndStickShareOneFlag) {
    apply(keyEvent(SDL_KEYDOWN, SDLK_LEFT));
    apply(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_LEFT));
    apply(buttonEvent(SDL_JOYBUTTONUP, BUTTON_LEFT));
    EXPECT_EQ(controls.left, 0);  // the arrow is still held, but the flag is shared
    // Only a fresh key-down sets the flag again.
    apply(keyEvent(SDL_KEYDOWN, SDLK_LEFT));
    EXPECT_EQ(controls.left, 1);
}

// Unlike the shared left flag above, the held up arrow keeps up at 1 when the up-left diagonal is
// released, while left drops to 0.
TEST(Controls, DiagonalReleaseKeepsAStraightInputHeld) {
    apply(keyEvent(SDL_KEYDOWN, SDLK_UP));
    apply(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_UP_LEFT));
    apply(buttonEvent(SDL_JOYBUTTONUP, BUTTON_UP_LEFT));
    EXPECT_EQ(controls.up, 1);
    EXPECT_EQ(controls.left, 0);
}

// Setting the event's which field to 3 still raises jump, so buttons from any pad count.
TEST(Controls, JoystickIndexIsIgnored) {
    SDL_Event fromPadThree = buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_A);
    fromPadThree.jbutton.which = 3;
    apply(fromPadThree);
    EXPECT_EQ(controls.jump, 1);
}

// An all-zero event matches no handled type, and every flag stays released.
TEST(Controls, EmptyRecordChangesNothing) {
    SDL_Event empty = {};
    apply(empty);
    const Controls released = {};
    EXPECT_EQ(0, memcmp(&controls, &released, sizeof controls));
}

// Mix_Volume needs open audio, so each test opens the screen and the mixer and closes the audio
// afterwards.
class Volume : public ::testing::Test {
protected:
    void SetUp() override {
        openTestScreen();
        openTestMixer();
    }
    void TearDown() override { Mix_CloseAudio(); }
    // Passing -1 to Mix_Volume reads a channel's volume without changing it.
    void expectAllChannels(int32_t volume) {
        for (int channel = 0; channel < MIXING_CHANNEL_COUNT; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), volume);
    }
};

// Worked trace: at MAX_VOLUME, volume up clamps and stays; the channels are forced to 7 to show
// that the press still rewrites each one; down gives MAX_VOLUME - VOLUME_STEP; a release changes
// nothing; from 0, down clamps at 0.
TEST_F(Volume, ButtonsStepAndClampAndSetEveryChannel) {
    apply(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOLUME_UP));
    EXPECT_EQ(masterVolume, MAX_VOLUME);  // already at the top
    for (int channel = 0; channel < MIXING_CHANNEL_COUNT; ++channel) Mix_Volume(channel, 7);
    apply(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOLUME_UP));
    expectAllChannels(MAX_VOLUME);  // set again although the value did not change
    apply(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOLUME_DOWN));
    EXPECT_EQ(masterVolume, MAX_VOLUME - VOLUME_STEP);
    expectAllChannels(MAX_VOLUME - VOLUME_STEP);
    apply(buttonEvent(SDL_JOYBUTTONUP, BUTTON_VOLUME_DOWN));
    EXPECT_EQ(masterVolume, MAX_VOLUME - VOLUME_STEP);
    masterVolume = 0;
    apply(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOLUME_DOWN));
    EXPECT_EQ(masterVolume, 0);
    expectAllChannels(0);
}

}  // namespace
