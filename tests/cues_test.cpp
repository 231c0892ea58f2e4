// The eight cues through the real mixer on the dummy audio driver.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/cues.h"
#include "tests/support.h"

namespace {

// Teardown halts every channel (-1) before closing the audio, so no cue is still playing when the
// device closes.
class Cues : public ::testing::Test {
protected:
    void SetUp() override {
        openTestScreen();
        loadTestChunks();
    }
    void TearDown() override {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
};

// The cues map in order to channels 0 to 7; each is checked through isCuePlaying and through the
// mixer itself, including which chunk that channel holds.
TEST_F(Cues, EachCuePlaysItsSampleOnItsOwnChannel) {
    struct Case {
        Cue cue;
        int channel;
        Mix_Chunk* chunk;
    };
    // The pickups are crossed over: an egg plays grain.wav, grain plays egg.wav.
    const Case cases[] = {
        {CUE_LEVEL_DONE, 0, assets.applauseSound}, {CUE_WALK, 1, assets.leftriteSound},
        {CUE_FALL, 2, assets.fallSound},           {CUE_JUMP, 3, assets.jumpSound},
        {CUE_CLIMB, 4, assets.updownSound},        {CUE_GRAIN_PICKUP, 5, assets.eggSound},
        {CUE_EGG_PICKUP, 6, assets.grainSound},    {CUE_LIFE_LOST, 7, assets.tuneSound},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(isCuePlaying(c.cue));
        playCue(c.cue);
        EXPECT_TRUE(isCuePlaying(c.cue)) << c.channel;
        EXPECT_NE(Mix_Playing(c.channel), 0) << c.channel;
        EXPECT_EQ(Mix_GetChunk(c.channel), c.chunk) << c.channel;
        // Halting each cue here lets the next case start from silence.
        haltCue(c.cue);
        EXPECT_FALSE(isCuePlaying(c.cue)) << c.channel;
    }
}

TEST_F(Cues, MissingSampleLeavesTheCueSilent) {
    // Freeing the chunk and clearing the pointer leaves the life-lost cue with no sample, so
    // playCue starts nothing.
    Mix_FreeChunk(assets.tuneSound);
    assets.tuneSound = nullptr;
    playCue(CUE_LIFE_LOST);
    EXPECT_FALSE(isCuePlaying(CUE_LIFE_LOST));
}

// A playing cue keeps playing, and changeVolume lowers every channel by one.
TEST_F(Cues, MasterVolumeReachesEveryCueAlsoWhilePlaying) {
    playCue(CUE_WALK);
    changeVolume(-1);
    for (int channel = 0; channel < MIXING_CHANNEL_COUNT; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), MAX_VOLUME - 1);
    EXPECT_TRUE(isCuePlaying(CUE_WALK));
}

// Without this fixture the mixer is never opened, so play, query and halt on each cue must fail
// quietly and report silence.
TEST(CuesClosedMixer, EveryCueIsSilentWithoutAnAudioDevice) {
    for (int cue = 0; cue < CUE_COUNT; ++cue) {
        playCue(static_cast<Cue>(cue));
        EXPECT_FALSE(isCuePlaying(static_cast<Cue>(cue)));
        haltCue(static_cast<Cue>(cue));
    }
}

}  // namespace
