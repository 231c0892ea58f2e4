// Screens saved after chosen passes.
#include "drive/shots.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "files/whole_number.h"
#include "shell/assets.h"

// Splits at the first colon, so the path may hold colons of its own: "3:a:b.bmp" gives pass 3 and
// path "a:b.bmp". An empty pass, as in ":x.bmp", fails readWholeNumber.
int parseScreenShot(const char* text, ScreenShot& shot) {
    const char* colon = text != NULL ? std::strchr(text, ':') : NULL;
    if (colon == NULL || colon[1] == '\0') return 0;
    if (!readWholeNumber(std::string(text, colon), 0, INT_MAX, shot.pass)) return 0;
    shot.path = colon + 1;
    return 1;
}

// Every shot for the pass is tried even after one fails. Only shots of the matching pass reach
// SDL_SaveBMP, and each failure is reported on its own line.
int saveScreenShots(const std::vector<ScreenShot>& shots, int32_t pass, const char* program) {
    int saved = 1;
    for (size_t i = 0; i < shots.size(); ++i) {
        const ScreenShot& shot = shots[i];
        if (shot.pass == pass && SDL_SaveBMP(assets.screen, shot.path.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot save %s: %s\n", program, shot.path.c_str(), SDL_GetError());
            saved = 0;
        }
    }
    return saved;
}
