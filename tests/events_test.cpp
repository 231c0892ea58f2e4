// The desktop's event filter in front of the game: what the window and the mouse send is kept
// from the game's one-event-a-pass queue, so nothing the player does with them delays or loses
// a key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "desktop/events.h"
#include "desktop/window.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/platform.h"
#include "tests/support.h"

namespace {

// Everything the game is handed until SDL's queue is empty, one event a pass (a hundred at
// most, so that a filter that never empties fails instead of hanging).
std::string takenByGame() {
    std::string taken;
    SDL_Event event;
    for (int pass = 0; pass < 100 && takeDesktopEvent(&event); ++pass) taken += (taken.empty() ? "" : " ") + eventName(event);
    return taken;
}

SDL_Event motion(int x, int y) {
    SDL_Event event = SDL_Event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    return event;
}

SDL_Event ofType(Uint8 type) {
    SDL_Event event = SDL_Event{};
    event.type = type;
    return event;
}

class DesktopEvents : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options = {1, 0};
        useDesktopWindow(options);
        assets.screen = platform.openScreen("");
        ASSERT_NE(assets.screen, nullptr) << SDL_GetError();
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
        }
    }
    void TearDown() override {
        platform.closeScreen(assets.screen);
        assets.screen = nullptr;
    }
};

}  // namespace

// A mouse moved, clicked and wheeled over the window between a press and its release, and the
// window exposed, resized and its focus moved about: the game is handed the press and the
// release and nothing between them.
TEST_F(DesktopEvents, MouseAndWindowEventsNeverReachTheGame) {
    SDL_Event pressed = keyEvent(SDL_KEYDOWN, SDLK_RIGHT);
    ASSERT_EQ(SDL_PushEvent(&pressed), 0);
    for (int i = 0; i < 100; ++i) {
        SDL_Event moved = motion(i, i);
        ASSERT_EQ(SDL_PushEvent(&moved), 0) << "event " << i;
    }
    const Uint8 others[] = {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_VIDEOEXPOSE, SDL_VIDEORESIZE,
                            SDL_USEREVENT};
    for (Uint8 type : others) {
        SDL_Event other = ofType(type);
        ASSERT_EQ(SDL_PushEvent(&other), 0);
    }
    SDL_Event released = keyEvent(SDL_KEYUP, SDLK_RIGHT);
    ASSERT_EQ(SDL_PushEvent(&released), 0);
    EXPECT_EQ(takenByGame(), "+275 -275");
}

// The window's close still reaches the game, which ends the program on it.
TEST_F(DesktopEvents, TheWindowsCloseStillEndsTheGame) {
    SDL_Event close = ofType(SDL_QUIT);
    ASSERT_EQ(SDL_PushEvent(&close), 0);
    EXPECT_EQ(takenByGame(), "quit");
}

// SDL is told to keep the mouse's and the window's events out of its queue once the window is
// open, so that a fast mouse cannot fill the queue and push a key release out of it.
TEST_F(DesktopEvents, SdlKeepsMouseEventsOutOfItsQueue) {
    const Uint8 ignored[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_VIDEOEXPOSE, SDL_SYSWMEVENT};
    for (Uint8 type : ignored) EXPECT_EQ(SDL_EventState(type, SDL_QUERY), SDL_IGNORE) << "event type " << int(type);
    EXPECT_EQ(SDL_EventState(SDL_KEYDOWN, SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(SDL_EventState(SDL_ACTIVEEVENT, SDL_QUERY), SDL_ENABLE);
}
