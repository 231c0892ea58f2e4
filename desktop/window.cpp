// The desktop window that shows the game's screen enlarged.
#include "desktop/window.h"

#include <cstdio>
#include <cstring>

#include "desktop/events.h"
#include "desktop/overlay.h"
#include "draw/palette.h"
#include "shell/assets.h"
#include "shell/platform.h"

static const int32_t DISPLAY_BITS = 32;
static std::string windowTitle = "eggrun";
// Room the desktop keeps for its panels and the window's frame.
static const int32_t DESKTOP_MARGIN_WIDTH = 32;
static const int32_t DESKTOP_MARGIN_HEIGHT = 64;

static WindowOptions windowOptions = {0, 0};
static SDL_Surface* screen = nullptr;   // the game's 8-bit screen, made by the window
static SDL_Surface* display = nullptr;  // the window's surface; null for the plain screen
static int32_t desktopWidth = 0;        // the desktop's size before the first mode, 0 unknown
static int32_t desktopHeight = 0;
static int32_t windowScale = 1;         // the factor asked for the window
static int32_t scale = 1;               // the factor in force
static int32_t fullscreen = 0;
static int32_t offsetX = 0;             // where the enlarged screen starts on the display
static int32_t offsetY = 0;
static Uint32 displayColour[PALETTE_SIZE];  // each screen colour as a display pixel


int32_t largestScaleFitting(int32_t width, int32_t height) {
    int32_t across = width / SCREEN_WIDTH;
    int32_t down = height / SCREEN_HEIGHT;
    int32_t fit = across < down ? across : down;
    if (fit > MAX_WINDOW_SCALE) fit = MAX_WINDOW_SCALE;
    return fit < 1 ? 1 : fit;
}

// The video mode's palette for the window's own 8-bit screen: the game's sheets are blitted to
// these indices, so it must carry the very same colours as the handheld's screen.
static void fillModePalette(SDL_Color* colours) {
    for (int32_t i = 0; i < PALETTE_SIZE; ++i) {
        paletteColour(i, colours[i].r, colours[i].g, colours[i].b);
        colours[i].unused = 0;
    }
}

// Sets the display mode for the window or full screen, with the factor and the place of the
// enlarged screen on it; the margins around it stay black. Returns 0 when no mode opens.
static int32_t setDisplayMode() {
    int32_t width = SCREEN_WIDTH * windowScale;
    int32_t height = SCREEN_HEIGHT * windowScale;
    Uint32 flags = SDL_SWSURFACE;
    if (fullscreen) {
        if (desktopWidth >= SCREEN_WIDTH && desktopHeight >= SCREEN_HEIGHT) {
            width = desktopWidth;
            height = desktopHeight;
        }
        flags |= SDL_FULLSCREEN;
    }
    display = SDL_SetVideoMode(width, height, DISPLAY_BITS, flags);
    if (display == nullptr && fullscreen) {
        // No full-screen mode here: stay in the window.
        fullscreen = 0;
        return setDisplayMode();
    }
    if (display == nullptr) return 0;
    scale = fullscreen ? largestScaleFitting(display->w, display->h) : windowScale;
    offsetX = (display->w - SCREEN_WIDTH * scale) / 2;
    offsetY = (display->h - SCREEN_HEIGHT * scale) / 2;
    const SDL_Palette* palette = screen->format->palette;
    for (int32_t i = 0; i < PALETTE_SIZE; ++i) {
        const SDL_Color& colour = palette->colors[i];
        displayColour[i] = SDL_MapRGB(display->format, colour.r, colour.g, colour.b);
    }
    SDL_FillRect(display, nullptr, SDL_MapRGB(display->format, 0, 0, 0));
    return 1;
}

// The window's 8-bit screen is its own to free; the window's surface is SDL's.
static void closeWindow(SDL_Surface* gameScreen) {
    (void)gameScreen;
    if (screen != nullptr) SDL_FreeSurface(screen);
    screen = nullptr;
    display = nullptr;
}

static SDL_Surface* openWindow(const char* iconPath) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    quietUnreadEvents();
    // The desktop's own size, which SDL reports only before the first mode is set.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    desktopWidth = info != nullptr ? info->current_w : 0;
    desktopHeight = info != nullptr ? info->current_h : 0;
    windowScale = windowOptions.scale;
    if (windowScale <= 0) {
        windowScale = desktopWidth > 0 && desktopHeight > 0
                          ? largestScaleFitting(desktopWidth - DESKTOP_MARGIN_WIDTH,
                                                desktopHeight - DESKTOP_MARGIN_HEIGHT)
                          : 1;
    }
    fullscreen = windowOptions.fullscreen;

    SDL_WM_SetCaption(windowTitle.c_str(), windowTitle.c_str());
    SDL_Surface* icon = iconPath[0] != '\0' ? SDL_LoadBMP(iconPath) : nullptr;
    if (icon != nullptr) {
        SDL_SetColorKey(icon, SDL_SRCCOLORKEY, 0);
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    } else if (iconPath[0] != '\0') {
        std::fprintf(stderr, "eggrun: the window has no icon: cannot load %s: %s\n", iconPath, SDL_GetError());
    }

    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS, 0, 0, 0, 0);
    if (screen == nullptr) return nullptr;
    SDL_Color colours[PALETTE_SIZE];
    fillModePalette(colours);
    SDL_SetColors(screen, colours, 0, PALETTE_SIZE);
    if (!setDisplayMode()) {
        closeWindow(screen);
        return nullptr;
    }
    return screen;
}

// Each screen pixel becomes a square of scale x scale display pixels: the first line of a
// square row is built pixel by pixel, the others are copies of it.
static void enlargeScreen() {
    if (SDL_MUSTLOCK(display) && SDL_LockSurface(display) != 0) return;
    const int32_t rowBytes = SCREEN_WIDTH * scale * static_cast<int32_t>(sizeof(Uint32));
    for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
        const Uint8* from = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        Uint8* line = static_cast<Uint8*>(display->pixels) + (offsetY + y * scale) * display->pitch +
                      offsetX * static_cast<int32_t>(sizeof(Uint32));
        Uint32* to = reinterpret_cast<Uint32*>(line);
        for (int32_t x = 0; x < SCREEN_WIDTH; ++x) {
            Uint32 colour = displayColour[from[x]];
            for (int32_t i = 0; i < scale; ++i) *to++ = colour;
        }
        for (int32_t i = 1; i < scale; ++i) std::memcpy(line + i * display->pitch, line, rowBytes);
    }
    if (SDL_MUSTLOCK(display)) SDL_UnlockSurface(display);
}

static void showWindow(SDL_Surface* gameScreen) {
    (void)gameScreen;  // the window's own screen, which it enlarges
    if (display == nullptr) return;
    enlargeScreen();
    drawOverlay(display, scale, offsetX, offsetY);
    SDL_Flip(display);
}

void useDesktopWindow(const WindowOptions& options) {
    windowOptions = options;
    platform.openScreen = openWindow;
    platform.showScreen = showWindow;
    platform.closeScreen = closeWindow;
}

void setWindowTitle(const std::string& title) { windowTitle = title; }

void usePlainScreen() {
    platform.openScreen = openPlainScreen;
    platform.showScreen = flipPlainScreen;
    platform.closeScreen = closePlainScreen;
    scale = 1;
    fullscreen = 0;
}

int32_t takeWindowKey(const SDL_Event& event) {
    if (display == nullptr) return 0;
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return 0;
    SDLKey key = event.key.keysym.sym;
    int32_t alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    if (key != SDLK_F11 && !(key == SDLK_RETURN && alt)) return 0;
    if (event.type == SDL_KEYDOWN) toggleFullscreen();
    return 1;
}

void toggleFullscreen() {
    if (display == nullptr) return;
    fullscreen = !fullscreen;
    if (!setDisplayMode()) {
        // The mode just left opened once: go back to it.
        fullscreen = !fullscreen;
        if (!setDisplayMode()) return;
    }
    showWindow(screen);
}

int32_t presentScale() { return scale; }
int32_t presentFullscreen() { return fullscreen; }
SDL_Surface* displaySurface() { return display != nullptr ? display : assets.screen; }
