// The desktop's front end through the desktop's own filter: the player's keys become the
// game's, Enter starts from the title, a pause hands the game exactly what it would have had
// without one, the keys screen keeps its keys, and a practice run marks its recording.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <fstream>
#include <sstream>
#include <string>

#include "desktop/events.h"
#include "desktop/front.h"
#include "desktop/gamepad.h"
#include "desktop/overlay.h"
#include "desktop/pace.h"
#include "desktop/window.h"
#include "drive/best_score.h"
#include "drive/input.h"
#include "drive/recording.h"
#include "shell/loop.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/platform.h"
#include "shell/game.h"
#include "shell/states.h"
#include "tests/fixtures.h"
#include "tests/support.h"

namespace {

// Feeds raw events through the desktop's filter and returns everything the game is given.
std::string through(std::initializer_list<SDL_Event> raws) {
    for (const SDL_Event& raw : raws) queueScriptedEvent(raw);
    std::string taken;
    SDL_Event event;
    while (filterDesktopEvents(takeScriptedEvent, &event)) taken += (taken.empty() ? "" : " ") + eventName(event);
    return taken;
}

SDL_Event down(SDLKey key) { return keyEvent(SDL_KEYDOWN, key); }
SDL_Event up(SDLKey key) { return keyEvent(SDL_KEYUP, key); }

SDL_Event focusLost() {
    SDL_Event event = SDL_Event{};
    event.type = SDL_ACTIVEEVENT;
    event.active.gain = 0;
    event.active.state = SDL_APPINPUTFOCUS;
    return event;
}

class Front : public ::testing::Test {
protected:
    void SetUp() override {
        useScriptedEvents();
        setPadFamily(PAD_FAMILY_XBOX);
        useDesktopGamepads();
        resetActionKeys();
        folder = makeTempDir();
        resetFrontEnd(folder);
        gameState = STATE_TITLE;
    }
    std::string folder;
};

}  // namespace

// Enter and the pad's Start start a game from the title as TAB does; in play Enter is nothing
// and the pad's Start pauses. A press on the title released in play is still released.
TEST_F(Front, EnterStartsFromTheTitleOnly) {
    EXPECT_EQ(through({down(SDLK_RETURN)}), "+9");
    gameState = STATE_PLAYING;
    EXPECT_EQ(through({up(SDLK_RETURN), down(SDLK_RETURN), up(SDLK_RETURN)}), "-9");
    EXPECT_EQ(through({down(SDLK_TAB), up(SDLK_TAB)}), "+9 -9");
    EXPECT_EQ(through({buttonEvent(SDL_JOYBUTTONDOWN, 7)}), "");
    EXPECT_EQ(frontMode(), FRONT_PAUSED);
}

// A key the game does not read, and the front end's own keys, never reach it; the volume keys
// become the handheld's volume buttons, which the game steps by.
TEST_F(Front, OnlyTheGamesOwnKeysReachIt) {
    gameState = STATE_PLAYING;
    EXPECT_EQ(through({down(SDLK_a), up(SDLK_a), down(SDLK_m), up(SDLK_m)}), "");
    // Nor does a key beyond SDL's numbering, which no table can hold.
    EXPECT_EQ(through({down(static_cast<SDLKey>(SDLK_LAST + 5)), down(SDLK_UNKNOWN)}), "");
    EXPECT_TRUE(frontMuted());
    EXPECT_EQ(through({down(SDLK_EQUALS), up(SDLK_EQUALS), down(SDLK_KP_MINUS), up(SDLK_KP_MINUS)}),
              "+j16 -j16 +j17 -j17");
}

// Paused by the window's focus, the game is handed nothing; a key let go meanwhile is let go
// once it runs again, so it is handed exactly what it would have had without the pause.
TEST_F(Front, PauseHandsTheGameWhatItWouldHaveHad) {
    gameState = STATE_PLAYING;
    std::string unpaused = through({down(SDLK_RIGHT), down(SDLK_SPACE), up(SDLK_RIGHT), up(SDLK_SPACE)});
    std::string paused = through({down(SDLK_RIGHT), down(SDLK_SPACE), focusLost()});
    EXPECT_EQ(frontMode(), FRONT_PAUSED);
    paused += " " + through({up(SDLK_RIGHT), down(SDLK_LEFT), up(SDLK_LEFT), up(SDLK_SPACE)});
    EXPECT_EQ(frontMode(), FRONT_PAUSED);
    paused += through({down(SDLK_p), up(SDLK_p)});
    EXPECT_EQ(frontMode(), FRONT_PLAY);
    EXPECT_EQ(paused, unpaused);
    // The quit key in a pause quits the game in play.
    through({down(SDLK_PAUSE)});
    EXPECT_EQ(frontMode(), FRONT_PAUSED);
    EXPECT_EQ(through({down(SDLK_ESCAPE), up(SDLK_ESCAPE)}), "+27 -27");
    // On the title there is nothing to pause.
    gameState = STATE_TITLE;
    through({focusLost(), down(SDLK_p)});
    EXPECT_EQ(frontMode(), FRONT_PLAY);
}

// The keys screen from the title: A for left, everything else kept; the game then moves left
// on A and not on the arrow, and the keys are in the settings folder for the next run.
TEST_F(Front, KeysScreenSetsAndKeepsTheKeys) {
    EXPECT_EQ(through({down(SDLK_k), up(SDLK_k)}), "");
    ASSERT_EQ(frontMode(), FRONT_KEYS);
    through({down(SDLK_a), up(SDLK_a)});
    for (int i = 1; i < ACTION_COUNT; ++i) through({down(SDLK_BACKSPACE)});
    EXPECT_EQ(frontMode(), FRONT_PLAY);
    gameState = STATE_PLAYING;
    EXPECT_EQ(through({down(SDLK_a), up(SDLK_a), down(SDLK_LEFT), up(SDLK_LEFT)}), "+276 -276");
    resetActionKeys();
    loadActionKeys();
    EXPECT_EQ(actionKeys[ACTION_LEFT], SDLK_a);
    EXPECT_EQ(actionKeys[ACTION_RIGHT], SDLK_RIGHT);
    // Delete puts every default back.
    gameState = STATE_TITLE;
    through({down(SDLK_k), down(SDLK_DELETE)});
    EXPECT_EQ(frontMode(), FRONT_PLAY);
    EXPECT_EQ(actionKeys[ACTION_LEFT], SDLK_LEFT);
}

// A pad button pressed in the keys screen becomes that action's, in the pad's mapping file.
TEST_F(Front, KeysScreenTakesPadButtons) {
    through({down(SDLK_k)});
    through({buttonEvent(SDL_JOYBUTTONDOWN, 10), buttonEvent(SDL_JOYBUTTONUP, 10)});  // left
    for (int i = 1; i < ACTION_COUNT; ++i) through({down(SDLK_BACKSPACE)});
    EXPECT_EQ(padMapping.button[10], BUTTON_LEFT);
    std::ifstream file(folder + "/gamepad.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("button 10 left"), std::string::npos) << text.str();
    resetPadMapping();
    EXPECT_EQ(applyPadMapping(text.str(), "gamepad.txt", stderr), 0);
    EXPECT_EQ(padMapping.button[10], BUTTON_LEFT);
}

// The practice chooser: its level is the new games', the recording's header says so before any
// event, and once the recording holds an event the chooser cannot change it.
TEST_F(Front, PracticeMarksTheRecording) {
    startRecordingInMemory();
    through({down(SDLK_l)});
    ASSERT_EQ(frontMode(), FRONT_PRACTICE);
    through({down(SDLK_RIGHT), down(SDLK_RIGHT), down(SDLK_RETURN)});
    EXPECT_EQ(frontMode(), FRONT_PLAY);
    EXPECT_EQ(practiceLevel(), 2);
    EXPECT_EQ(newGameLevel, 2);
    std::string movie = recordedMovie();
    std::istringstream lines(movie);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "# practice level 2");
    // Once an event is recorded the practice level stays.
    recordPass();
    passTookEvent = 1;
    frameEvent = keyEvent(SDL_KEYDOWN, SDLK_TAB);
    recordPass();
    through({down(SDLK_l), down(SDLK_LEFT), down(SDLK_RETURN)});
    EXPECT_EQ(frontMode(), FRONT_PRACTICE);
    EXPECT_EQ(practiceLevel(), 2);
    std::string error;
    finishRecording(error);
}

// A practice game's score is not kept as the best.
TEST_F(Front, PracticeKeepsNoBestScore) {
    std::string path = folder + "/best";
    useBestScoreFile(path);
    setPracticeLevel(4);
    noteFinalScore(5000);
    keepBestScore();
    EXPECT_EQ(bestScore, 0);
    EXPECT_FALSE(std::ifstream(path).good());
    setPracticeLevel(-1);
    noteFinalScore(300);
    EXPECT_EQ(keepBestScore(), 1);
    EXPECT_EQ(bestScore, 300);
}

// PAUSED is laid over the window's picture, not drawn into the game's screen, and goes when the
// game goes on; the sound is paused meanwhile.
TEST_F(Front, PauseIsShownOverTheWindowOnly) {
    WindowOptions options = {1, 0};
    useDesktopWindow(options);
    assets.screen = platform.openScreen("");
    ASSERT_NE(assets.screen, nullptr) << SDL_GetError();
    openTestMixer();
    const Uint8 fill = 5;
    SDL_FillRect(assets.screen, NULL, fill);
    gameState = STATE_PLAYING;
    through({focusLost()});
    ASSERT_EQ(frontMode(), FRONT_PAUSED);
    ASSERT_FALSE(overlayPanel().empty());
    EXPECT_EQ(overlayPanel()[0], "PAUSED");
    // The game's screen is untouched; the window's middle is the dark box with white words.
    EXPECT_EQ(screenPixel(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2), fill);
    SDL_Surface* display = displaySurface();
    Uint32 white = SDL_MapRGB(display->format, 255, 255, 255);
    int whitePixels = 0;
    for (int y = SCREEN_HEIGHT / 2 - 30; y < SCREEN_HEIGHT / 2 + 30; ++y) {
        const Uint32* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(display->pixels) + y * display->pitch);
        for (int x = 0; x < SCREEN_WIDTH; ++x) whitePixels += line[x] == white;
    }
    EXPECT_GT(whitePixels, 50);
    through({down(SDLK_p)});
    EXPECT_EQ(frontMode(), FRONT_PLAY);
    EXPECT_TRUE(overlayPanel().empty());
    platform.closeScreen(assets.screen);
    assets.screen = nullptr;
}

// The paced clock: at half pace its readings run at half SDL's, every sleep lasts twice as
// long, and while held (a pause) it stands still.
TEST(Pace, HalfPaceAndAHeldClock) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    EXPECT_FALSE(paceAllowed(60));
    usePacedClock(50);
    EXPECT_EQ(pacePercent(), 50);
    Uint32 realBefore = SDL_GetTicks();
    Uint32 pacedBefore = platformTicks();
    platformDelay(20);
    Uint32 real = SDL_GetTicks() - realBefore;
    Uint32 paced = platformTicks() - pacedBefore;
    EXPECT_GE(real, 40u);
    EXPECT_NEAR(static_cast<double>(paced), real / 2.0, 2.0);
    holdPacedClock();
    Uint32 held = platformTicks();
    SDL_Delay(15);
    EXPECT_EQ(platformTicks(), held);
    releasePacedClock();
    EXPECT_LE(platformTicks() - held, 1u);
    usePacedClock(PACE_FULL);
}

// Mute silences every sample and gives each its own volume back, whatever it was.
TEST_F(Front, MuteGivesEachSampleItsVolumeBack) {
    loadTestChunks();
    Mix_VolumeChunk(assets.fallSound, 40);
    gameState = STATE_PLAYING;
    through({down(SDLK_m), up(SDLK_m)});
    EXPECT_EQ(Mix_VolumeChunk(assets.fallSound, -1), 0);
    EXPECT_EQ(Mix_VolumeChunk(assets.jumpSound, -1), 0);
    EXPECT_EQ(overlayLabel(), "MUTED");
    through({down(SDLK_m), up(SDLK_m)});
    EXPECT_EQ(Mix_VolumeChunk(assets.fallSound, -1), 40);
    EXPECT_EQ(Mix_VolumeChunk(assets.jumpSound, -1), MIX_MAX_VOLUME);
    EXPECT_EQ(overlayLabel(), "");
}
