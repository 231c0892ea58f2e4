// The paced frame loop on the virtual clock, the record handled again, and the title's quit.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "actors/runner.h"
#include "drive/clock.h"
#include "drive/input.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "tests/support.h"

namespace {

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        openTestScreen();
        assets.startSheet = makeSheet(320, 240, 0x1c);
        useVirtualClock();
        useScriptedEvents();
        resetFrameLoop();
        gameState = STATE_TITLE;
    }
    void TearDown() override { SDL_FreeSurface(assets.startSheet); }
};

TEST_F(FrameLoop, ShortFramesSleepAndLongOnesDoNot) {
    // The first pass reads 0 with lastFrameTicks 0: it sleeps.
    runFramePass();
    EXPECT_EQ(virtualClockNow(), 25u);
    EXPECT_EQ(lastFrameTicks, 0u);
    // Now 25 since the previous reading: sleeps again; the reading kept is the one before.
    runFramePass();
    EXPECT_EQ(virtualClockNow(), 50u);
    EXPECT_EQ(lastFrameTicks, 25u);

    struct Case {
        Uint32 work;  // time since the previous pass's reading
        Uint32 slept;
    };
    // 49 ms after the previous reading a pass sleeps; 50 ms after, it does not.
    const Case cases[] = {{49, 25}, {50, 0}};
    for (const Case& c : cases) {
        resetFrameLoop();
        useVirtualClock();
        advanceVirtualClock(100);
        runFramePass();  // reads 100, 100 ms after the reading of 0: no sleep
        EXPECT_EQ(virtualClockNow(), 100u);
        advanceVirtualClock(c.work);
        Uint32 before = virtualClockNow();
        runFramePass();
        EXPECT_EQ(virtualClockNow() - before, c.slept) << "work " << c.work;
    }
}

TEST_F(FrameLoop, HeldVolumeButtonStepsOncePerPassUntilTheNextEvent) {
    openTestMixer();
    masterVolume = 100;
    queueScriptedEvent(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOLUME_DOWN));
    for (int i = 0; i < 4; ++i) runFramePass();
    EXPECT_EQ(masterVolume, 100 - 4 * VOLUME_STEP);
    queueScriptedEvent(buttonEvent(SDL_JOYBUTTONUP, BUTTON_VOLUME_DOWN));
    runFramePass();
    runFramePass();
    EXPECT_EQ(masterVolume, 100 - 4 * VOLUME_STEP);
    for (int channel = 0; channel < MIXING_CHANNEL_COUNT; ++channel) {
        EXPECT_EQ(Mix_Volume(channel, -1), 100 - 4 * VOLUME_STEP);
    }

    // Press and release in consecutive passes step by exactly one.
    queueScriptedEvent(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOLUME_UP));
    queueScriptedEvent(buttonEvent(SDL_JOYBUTTONUP, BUTTON_VOLUME_UP));
    for (int i = 0; i < 5; ++i) runFramePass();
    EXPECT_EQ(masterVolume, 100 - 3 * VOLUME_STEP);
    Mix_CloseAudio();
}

TEST_F(FrameLoop, EventsWaitingAreTakenOnePerPassInOrder) {
    queueScriptedEvent(keyEvent(SDL_KEYDOWN, SDLK_LEFT));
    queueScriptedEvent(keyEvent(SDL_KEYDOWN, SDLK_UP));
    queueScriptedEvent(keyEvent(SDL_KEYUP, SDLK_LEFT));
    const int32_t expectedLeft[] = {1, 1, 0, 0};
    const int32_t expectedUp[] = {0, 1, 1, 1};
    for (int pass = 0; pass < 4; ++pass) {
        runFramePass();
        EXPECT_EQ(controls.left, expectedLeft[pass]) << pass;
        EXPECT_EQ(controls.up, expectedUp[pass]) << pass;
    }
}

TEST_F(FrameLoop, TitleQuitsOnAFreshPressOnly) {
    // Quit already held when the title comes back does not end the program.
    heldInputs.quit = 1;
    controls.quit = 1;
    controls.previousQuit = 1;
    runFramePass();
    EXPECT_EQ(loopDone, 0);
    queueScriptedEvent(keyEvent(SDL_KEYUP, SDLK_ESCAPE));
    runFramePass();
    EXPECT_EQ(controls.previousQuit, 0);
    EXPECT_EQ(loopDone, 0);
    queueScriptedEvent(buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_SELECT));
    runFramePass();
    EXPECT_EQ(loopDone, 1);
    EXPECT_EQ(controls.previousQuit, 1);
}

// SDL's quit event (the window closed, Ctrl+C, SIGTERM) ends the loop at the end of the pass
// that takes it, in every state. The pass itself runs as it would without it: the event is no
// key or button, so no control sees it and play does not turn into the game-over screen.
TEST_F(FrameLoop, QuitEventEndsTheLoopInAnyStateAfterAnOrdinaryPass) {
    SDL_Surface** const sheets[] = {&assets.blocksSheet, &assets.frontendSheet, &assets.numbersSheet,
                                    &assets.runnerSheet, &assets.swansSheet, &assets.quilloSheet};
    for (SDL_Surface** sheet : sheets) *sheet = makeSheet(320, 240, 0x25);
    const int32_t states[] = {STATE_TITLE, STATE_GET_READY, STATE_LEVEL_START, STATE_PLAYING,
                              STATE_LIFE_LOST, STATE_LEVEL_DONE, STATE_GAME_OVER};
    for (int32_t state : states) {
        struct Outcome {
            int32_t gameState, lives, playFrameCounter, runnerX, quit, heldQuit;
            Uint32 clock;
        };
        Outcome outcomes[2];
        for (int32_t withQuit = 0; withQuit < 2; ++withQuit) {
            useVirtualClock();
            clearScriptedEvents();
            resetFrameLoop();
            setUpPlay(0);
            controls.right = 1;
            heldInputs.right = 1;
            gameState = state;
            if (withQuit) {
                SDL_Event quit = {};
                quit.type = SDL_QUIT;
                queueScriptedEvent(quit);
            }
            runFramePass();
            EXPECT_EQ(loopDone, withQuit) << "state " << state;
            outcomes[withQuit] = {gameState, lives, playFrameCounter, runner.x, controls.quit, heldInputs.quit,
                                  virtualClockNow()};
        }
        const Outcome& plain = outcomes[0];
        const Outcome& quit = outcomes[1];
        EXPECT_EQ(quit.gameState, plain.gameState) << "state " << state;
        EXPECT_EQ(quit.lives, plain.lives) << "state " << state;
        EXPECT_EQ(quit.playFrameCounter, plain.playFrameCounter) << "state " << state;
        EXPECT_EQ(quit.runnerX, plain.runnerX) << "state " << state;
        EXPECT_EQ(quit.clock, plain.clock) << "state " << state;
        EXPECT_EQ(quit.quit, 0) << "state " << state;
        EXPECT_EQ(quit.heldQuit, 0) << "state " << state;
    }
    for (SDL_Surface** sheet : sheets) {
        SDL_FreeSurface(*sheet);
        *sheet = nullptr;
    }
}

}  // namespace
