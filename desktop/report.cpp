// The device lines of a handheld's log.
#include "desktop/report.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/window.h"

static int32_t reporting = 0;       // 1 once the start line is printed
static Uint32 startTicks = 0;       // SDL's clock at the start line
static int32_t startPasses = 0;

// Whether the environment asks for the lines: EGGRUN_DEVICE_LOG set, and not to 0.
static int32_t deviceLogAsked() {
    const char* asked = std::getenv("EGGRUN_DEVICE_LOG");
    return asked != nullptr && asked[0] != '\0' && std::strcmp(asked, "0") != 0;
}

void reportDeviceStart() {
    if (!deviceLogAsked()) return;
    const SDL_Surface* display = displaySurface();
    int32_t width = display != nullptr ? display->w : 0;
    int32_t height = display != nullptr ? display->h : 0;
    int32_t pads = SDL_NumJoysticks();
    std::string names;
    for (int32_t i = 0; i < pads; ++i) {
        const char* name = SDL_JoystickName(i);
        names += std::string(i == 0 ? ": " : ", ") + (name != nullptr && name[0] != '\0' ? name : "(no name)");
    }
    std::printf("eggrun: screen %dx%d, the game shown at %dx%s; %d pad%s%s\n", width, height, presentScale(),
                presentFullscreen() ? " full screen" : " in a window", pads, pads == 1 ? "" : "s", names.c_str());
    std::fflush(stdout);
    reporting = 1;
    startTicks = SDL_GetTicks();
    startPasses = 0;
}

void reportDeviceEnd(int32_t passes) {
    if (!reporting) return;
    int64_t run = passes - startPasses;
    int64_t milliseconds = SDL_GetTicks() - startTicks;
    // Tenths of a pass a second, from whole milliseconds.
    int64_t tenths = milliseconds > 0 ? run * 10000 / milliseconds : 0;
    std::printf("eggrun: %lld passes in %lld.%03lld s: %lld.%lld passes a second\n", static_cast<long long>(run),
                static_cast<long long>(milliseconds / 1000), static_cast<long long>(milliseconds % 1000),
                static_cast<long long>(tenths / 10), static_cast<long long>(tenths % 10));
    std::fflush(stdout);
    reporting = 0;
}
