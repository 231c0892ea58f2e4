// Fuzzes the sound loader: any bytes go through the game's own loading of a sound file, the
// header check and, for what the check lets through, the mixer's loading and conversion to the
// game's format, with the mixer open on the dummy audio driver as the game opens it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/assets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || openMixer() != 0) {
        std::fprintf(stderr, "eggrun-fuzz-wav: cannot open the mixer: %s\n", SDL_GetError());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string fault;
    Mix_Chunk* chunk = chunkFromWav(data, static_cast<int32_t>(size), fault);
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    return 0;
}
