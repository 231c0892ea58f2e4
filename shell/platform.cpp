// SDL's own clock, events and video mode, as the platform hooks hold them at program start.
#include "shell/platform.h"

static Uint32 sdlTicks() { return SDL_GetTicks(); }
static void sdlDelay(Uint32 ms) { SDL_Delay(ms); }
static int sdlTakeEvent(SDL_Event* event) { return SDL_PollEvent(event); }

SDL_Surface* openPlainScreen(const char* iconPath) {
    (void)iconPath;  // the plain screen has no window to carry an icon
    return SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS, 0);
}

void flipPlainScreen(SDL_Surface* screen) { SDL_Flip(screen); }

// The video mode's own surface, freed as the handheld always has.
void closePlainScreen(SDL_Surface* screen) { SDL_FreeSurface(screen); }

PlatformHooks platform = {sdlTicks, sdlDelay, sdlTakeEvent, openPlainScreen, flipPlainScreen, closePlainScreen};

void useSdlPlatform() {
    PlatformHooks sdl = {sdlTicks, sdlDelay, sdlTakeEvent, openPlainScreen, flipPlainScreen, closePlainScreen};
    platform = sdl;
}

Uint32 platformTicks() { return platform.getTicks(); }
void platformDelay(Uint32 ms) { platform.delay(ms); }
