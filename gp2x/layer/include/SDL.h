// The handheld's stand-in for SDL 1.2: the types, numbers and calls the game, its drivers, the
// headless runner and the handheld's main use, and nothing more, over the handheld's own
// framebuffer, buttons and sound (gp2x/layer/). Calls with SDL's names so that the game's
// sources build unchanged; every declaration here is the layer's own.
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef uint8_t Uint8;
typedef int8_t Sint8;
typedef uint16_t Uint16;
typedef int16_t Sint16;
typedef uint32_t Uint32;
typedef int32_t Sint32;

// The subsystems SDL_Init and SDL_InitSubSystem take.
#define SDL_INIT_AUDIO 0x00000010
#define SDL_INIT_VIDEO 0x00000020
#define SDL_INIT_JOYSTICK 0x00000200

// Surface flags: a software surface; a colour key in force.
#define SDL_SWSURFACE 0x00000000
#define SDL_SRCCOLORKEY 0x00001000

#define SDL_PRESSED 1
#define SDL_RELEASED 0

struct SDL_Color {
    Uint8 r;
    Uint8 g;
    Uint8 b;
    Uint8 unused;
};

struct SDL_Palette {
    int ncolors;
    SDL_Color* colors;
};

// Every surface of the handheld is 8 bits a pixel with a palette of its own.
struct SDL_PixelFormat {
    SDL_Palette* palette;
    Uint8 BitsPerPixel;
    Uint8 BytesPerPixel;
    Uint32 colorkey;
};

struct SDL_Rect {
    Sint16 x;
    Sint16 y;
    Uint16 w;
    Uint16 h;
};

struct SDL_Surface {
    Uint32 flags;
    SDL_PixelFormat* format;
    int w;
    int h;
    Uint16 pitch;
    void* pixels;
    SDL_Rect clip_rect;
    // The layer's own: each colour of this surface as the nearest colour of the surface it
    // was last drawn onto, and which one that was (a blit maps palettes as SDL does).
    Uint8* blitMap;
    const SDL_Surface* blitMapTarget;
    Uint32 blitMapGeneration;
};

// The keys the game knows, with SDL's numbers (recordings store them).
enum SDLKey {
    SDLK_UNKNOWN = 0,
    SDLK_TAB = 9,
    SDLK_RETURN = 13,
    SDLK_ESCAPE = 27,
    SDLK_SPACE = 32,
    SDLK_UP = 273,
    SDLK_DOWN = 274,
    SDLK_RIGHT = 275,
    SDLK_LEFT = 276,
    SDLK_LAST = 323
};

enum SDLMod { KMOD_NONE = 0 };

struct SDL_keysym {
    Uint8 scancode;
    SDLKey sym;
    SDLMod mod;
    Uint16 unicode;
};

// Event kinds, with SDL's numbers.
enum {
    SDL_NOEVENT = 0,
    SDL_KEYDOWN = 2,
    SDL_KEYUP = 3,
    SDL_JOYBUTTONDOWN = 10,
    SDL_JOYBUTTONUP = 11,
    SDL_QUIT = 12
};

struct SDL_KeyboardEvent {
    Uint8 type;
    Uint8 which;
    Uint8 state;
    SDL_keysym keysym;
};

struct SDL_JoyButtonEvent {
    Uint8 type;
    Uint8 which;
    Uint8 button;
    Uint8 state;
};

struct SDL_QuitEvent {
    Uint8 type;
};

union SDL_Event {
    Uint8 type;
    SDL_KeyboardEvent key;
    SDL_JoyButtonEvent jbutton;
    SDL_QuitEvent quit;
};

struct SDL_Joystick;

// A source of bytes: a file, or bytes in memory.
struct SDL_RWops {
    void* file;          // a FILE*, or null for memory
    const Uint8* bytes;  // memory: the bytes, their size and the reading place
    size_t size;
    size_t at;
};

// Start and end.
int SDL_Init(Uint32 subsystems);
int SDL_InitSubSystem(Uint32 subsystems);
void SDL_Quit();
const char* SDL_GetError();
void SDL_SetError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The screen and the sheets.
SDL_Surface* SDL_SetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags);
SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 redMask,
                                  Uint32 greenMask, Uint32 blueMask, Uint32 alphaMask);
void SDL_FreeSurface(SDL_Surface* surface);
int SDL_SetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key);
int SDL_UpperBlit(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* target, SDL_Rect* targetRect);
#define SDL_BlitSurface SDL_UpperBlit
int SDL_FillRect(SDL_Surface* surface, SDL_Rect* rect, Uint32 colour);
int SDL_Flip(SDL_Surface* screen);
int SDL_ShowCursor(int toggle);

// Pictures.
SDL_RWops* SDL_RWFromFile(const char* path, const char* mode);
SDL_RWops* SDL_RWFromConstMem(const void* bytes, int size);
int SDL_RWclose(SDL_RWops* source);
SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* source, int freeSource);
int SDL_SaveBMP_RW(SDL_Surface* surface, SDL_RWops* target, int freeTarget);
#define SDL_SaveBMP(surface, path) SDL_SaveBMP_RW(surface, SDL_RWFromFile(path, "wb"), 1)

// Buttons and time.
SDL_Joystick* SDL_JoystickOpen(int index);
int SDL_PollEvent(SDL_Event* event);
Uint32 SDL_GetTicks();
void SDL_Delay(Uint32 ms);
