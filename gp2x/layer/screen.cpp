// The game's 8-bit screen in memory and the handheld's framebuffer: each flip writes the
// screen through its palette into the mmapped framebuffer as RGB565.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "gp2x/layer/layer.h"
#include "gp2x/runtime/linux.h"

// The framebuffer's queries: its variable and its fixed description.
static const unsigned long FRAMEBUFFER_GET_VARIABLE = 0x4600;
static const unsigned long FRAMEBUFFER_GET_FIXED = 0x4602;
static const int VARIABLE_INFO_BYTES = 160;
static const int FIXED_INFO_BYTES = 68;
static const int VARIABLE_BITS_AT = 24;       // bits_per_pixel
static const int FIXED_LINE_LENGTH_AT = 44;   // line_length

static SDL_Surface* videoSurface = NULL;
static int framebuffer = -1;
static Uint8* framebufferMemory = NULL;   // null: written with write() instead
static int32_t lineBytes = DEVICE_WIDTH * DEVICE_BYTES_PER_PIXEL;
static uint32_t framebufferBytes = 0;
static Uint16 rgb565[256];

static uint32_t readWord(const unsigned char* bytes, int at) {
    uint32_t word;
    memcpy(&word, bytes + at, sizeof word);
    return word;
}

// Opens /dev/fb0 and maps it. Where the framebuffer does not answer its queries (a stand-in
// file) the handheld's known geometry stands; where it cannot be mapped, flips write to it.
static void openFramebuffer() {
    framebuffer = open(FRAMEBUFFER_DEVICE, O_RDWR);
    if (framebuffer < 0) return;
    unsigned char variable[VARIABLE_INFO_BYTES];
    unsigned char fixed[FIXED_INFO_BYTES];
    lineBytes = DEVICE_WIDTH * DEVICE_BYTES_PER_PIXEL;
    if (ioctl(framebuffer, FRAMEBUFFER_GET_VARIABLE, variable) == 0 && ioctl(framebuffer, FRAMEBUFFER_GET_FIXED, fixed) == 0 &&
        readWord(variable, VARIABLE_BITS_AT) == 16 && readWord(fixed, FIXED_LINE_LENGTH_AT) >= static_cast<uint32_t>(lineBytes)) {
        lineBytes = static_cast<int32_t>(readWord(fixed, FIXED_LINE_LENGTH_AT));
    }
    framebufferBytes = static_cast<uint32_t>(lineBytes) * DEVICE_HEIGHT;
    void* mapped = mapMemory(framebufferBytes, LINUX_PROT_READ | LINUX_PROT_WRITE, LINUX_MAP_SHARED, framebuffer);
    framebufferMemory = static_cast<Uint8*>(mapped);
}

void closeFramebuffer() {
    if (framebufferMemory != NULL) unmapMemory(framebufferMemory, framebufferBytes);
    framebufferMemory = NULL;
    if (framebuffer >= 0) close(framebuffer);
    framebuffer = -1;
}

// The one mode the handheld has: 320x240, 8 bits a pixel in memory with SDL's default
// palette. SDL_VIDEODRIVER=dummy (the headless runner) keeps it in memory alone.
SDL_Surface* SDL_SetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags) {
    (void)flags;
    if (width != DEVICE_WIDTH || height != DEVICE_HEIGHT || bitsPerPixel != 8) {
        SDL_SetError("the handheld's screen is %dx%d with 8 bits a pixel, not %dx%d with %d", static_cast<int>(DEVICE_WIDTH), static_cast<int>(DEVICE_HEIGHT),
                     width, height, bitsPerPixel);
        return NULL;
    }
    SDL_Surface* screen = newSurface(width, height, 256);
    if (screen == NULL) return NULL;
    for (int i = 0; i < 256; ++i) screen->format->palette->colors[i] = defaultPaletteColour(i);
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (framebuffer < 0 && (driver == NULL || strcmp(driver, "dummy") != 0)) openFramebuffer();
    videoSurface = screen;
    return screen;
}

void forgetScreen(const SDL_Surface* surface) {
    if (surface == videoSurface) videoSurface = NULL;
}

// The screen's colours as RGB565, from its palette as it stands.
static void buildColourTable(const SDL_Palette* palette) {
    for (int i = 0; i < 256; ++i) {
        SDL_Color colour = i < palette->ncolors ? palette->colors[i] : defaultPaletteColour(0);
        rgb565[i] = static_cast<Uint16>((colour.r >> 3) << 11 | (colour.g >> 2) << 5 | colour.b >> 3);
    }
}

int SDL_Flip(SDL_Surface* screen) {
    if (screen == NULL || screen != videoSurface || framebuffer < 0) return 0;
    buildColourTable(screen->format->palette);
    static Uint16 row[DEVICE_WIDTH];
    for (int y = 0; y < DEVICE_HEIGHT; ++y) {
        const Uint8* pixels = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        Uint16* target = framebufferMemory != NULL ? reinterpret_cast<Uint16*>(framebufferMemory + y * lineBytes) : row;
        for (int x = 0; x < DEVICE_WIDTH; ++x) target[x] = rgb565[pixels[x]];
        if (framebufferMemory == NULL) {
            lseek(framebuffer, static_cast<off_t>(y) * lineBytes, SEEK_SET);
            ssize_t written = write(framebuffer, row, sizeof row);
            if (written != static_cast<ssize_t>(sizeof row)) return -1;
        }
    }
    return 0;
}

// The handheld shows no pointer.
int SDL_ShowCursor(int toggle) {
    (void)toggle;
    return 0;
}
