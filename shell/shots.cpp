// Screens saved after chosen passes.
#include "shell/shots.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "shell/assets.h"

// The most digits a pass number may have: any 32-bit pass, and nothing that overflows.
static const size_t PASS_DIGITS = 10;

// Parses "pass:path". For example, "120:a.bmp" gives pass 120 and path "a.bmp". Only the first
// colon splits, so the path may hold more colons. It returns 0 for null, no colon, no digits, no
// path, a non-digit, more than 10 digits or a pass above INT32_MAX, and shot is left untouched
// then.
int parseScreenShot(const char* text, ScreenShot& shot) {
    const char* colon = text != nullptr ? std::strchr(text, ':') : nullptr;
    if (colon == nullptr || colon == text || colon[1] == '\0') return 0;
    // Ten digits at most keep the int64_t sum below 10^10.
    if (static_cast<size_t>(colon - text) > PASS_DIGITS) return 0;
    int64_t pass = 0;
    for (const char* c = text; c != colon; ++c) {
        if (*c < '0' || *c > '9') return 0;
        pass = pass * 10 + (*c - '0');
    }
    if (pass > INT32_MAX) return 0;
    shot.pass = static_cast<int32_t>(pass);
    shot.path = colon + 1;
    return 1;
}

// Saves every shot for this pass and goes on after a failure. It returns 0 if any shot failed, and
// 1 when none failed or none match.
int saveScreenShots(const std::vector<ScreenShot>& shots, int32_t pass, const char* program) {
    int saved = 1;
    for (const ScreenShot& shot : shots) {
        if (shot.pass == pass && SDL_SaveBMP(assets.screen, shot.path.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot save %s: %s\n", program, shot.path.c_str(), SDL_GetError());
            saved = 0;
        }
    }
    return saved;
}
