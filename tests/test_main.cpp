// Every test runs on SDL's dummy video and audio drivers.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    // A mixer left open keeps SDL's audio thread running into the program's exit, which some
    // SDL builds do not survive: close it, as the game does at shutdown.
    Mix_CloseAudio();
    SDL_Quit();
    return result;
}
