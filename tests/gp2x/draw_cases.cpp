// Drawing cases printed line by line: the rectangle each blit and fill gives back and a digest
// of the screen after it. Built once against the system's SDL and once against the handheld's
// stand-in (run under qemu); tests/gp2x/draw-cases compares the two outputs line for line.
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>

struct BlitCase {
    int sourceX, sourceY, width, height;
    int x, y;
    int keyed;  // 1: the sheet's pixel value 0 is transparent
};

// Inside, off each edge of the source and of the screen, larger than the sheet, empty.
static const BlitCase BLITS[] = {
    {0, 0, 16, 16, 10, 10, 0},     // inside
    {0, 0, 16, 16, 10, 10, 1},     // inside, keyed
    {-5, -3, 16, 16, 20, 20, 1},   // source corner before the sheet
    {90, 60, 40, 40, 100, 100, 1}, // source past the sheet's right and bottom
    {0, 0, 30, 30, -12, -7, 0},    // target before the screen's corner
    {0, 0, 30, 30, 300, 225, 1},   // target past the screen's right and bottom
    {0, 0, 500, 500, 0, 0, 0},     // larger than the sheet
    {10, 10, 0, 5, 50, 50, 0},     // no width
    {0, 0, 16, 16, 320, 0, 0},     // wholly right of the screen
    {0, 0, 16, 16, -16, 0, 0},     // wholly left of it
    {-200, 0, 16, 16, 5, 5, 0},    // source wholly before the sheet
    {0, 0, 100, 66, -30000, 100, 1},
};

struct FillCase {
    int x, y, width, height;
    int whole;  // 1: a null rectangle, the whole screen
};

static const FillCase FILLS[] = {
    {5, 5, 20, 10, 0},
    {-10, -10, 30, 30, 0},
    {310, 230, 40, 40, 0},
    {400, 10, 10, 10, 0},
    {0, 0, 0, 0, 1},
};

static uint64_t screenDigest(SDL_Surface* screen) {
    uint64_t hash = 14695981039346656037ull;
    SDL_Palette* palette = screen->format->palette;
    for (int i = 0; palette != NULL && i < palette->ncolors; ++i) {
        const Uint8 rgb[3] = {palette->colors[i].r, palette->colors[i].g, palette->colors[i].b};
        for (int b = 0; b < 3; ++b) hash = (hash ^ rgb[b]) * 1099511628211ull;
    }
    for (int y = 0; y < screen->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < screen->w; ++x) hash = (hash ^ row[x]) * 1099511628211ull;
    }
    return hash;
}

static SDL_Surface* loadSheet(const char* path) {
    SDL_Surface* sheet = SDL_LoadBMP_RW(SDL_RWFromFile(path, "rb"), 1);
    if (sheet == NULL) fprintf(stderr, "draw_cases: cannot load %s: %s\n", path, SDL_GetError());
    return sheet;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: draw_cases GRAPHICS_FOLDER\n");
        return 2;
    }
    SDL_Surface* screen = SDL_SetVideoMode(320, 240, 8, 0);
    SDL_Init(SDL_INIT_VIDEO);
    char path[512];
    snprintf(path, sizeof path, "%s/numbers.bmp", argv[1]);
    SDL_Surface* numbers = loadSheet(path);
    snprintf(path, sizeof path, "%s/start.bmp", argv[1]);
    SDL_Surface* start = loadSheet(path);
    if (screen == NULL || numbers == NULL || start == NULL) return 1;
    // A new screen's pixels are whatever SDL's video driver left there (the dummy driver's
    // memory is not cleared): only its size and palette are compared, after a fill.
    SDL_FillRect(screen, NULL, 0);
    printf("screen %dx%d pitch %d colours %d: %016llx\n", screen->w, screen->h, screen->pitch,
           screen->format->palette->ncolors, static_cast<unsigned long long>(screenDigest(screen)));
    printf("numbers %dx%d colours %d\n", numbers->w, numbers->h, numbers->format->palette->ncolors);

    SDL_Rect whole = {0, 0, 0, 0};
    SDL_BlitSurface(start, NULL, screen, &whole);
    printf("start whole: %d %d %d %d %016llx\n", whole.x, whole.y, whole.w, whole.h,
           static_cast<unsigned long long>(screenDigest(screen)));
    for (unsigned i = 0; i < sizeof BLITS / sizeof BLITS[0]; ++i) {
        const BlitCase& c = BLITS[i];
        SDL_SetColorKey(numbers, c.keyed ? SDL_SRCCOLORKEY : 0, 0);
        SDL_Rect source = {static_cast<Sint16>(c.sourceX), static_cast<Sint16>(c.sourceY), static_cast<Uint16>(c.width),
                           static_cast<Uint16>(c.height)};
        SDL_Rect target = {static_cast<Sint16>(c.x), static_cast<Sint16>(c.y), 7, 7};
        int result = SDL_BlitSurface(numbers, &source, screen, &target);
        printf("blit %u: %d -> %d %d %d %d %016llx\n", i, result, target.x, target.y, target.w, target.h,
               static_cast<unsigned long long>(screenDigest(screen)));
    }
    for (unsigned i = 0; i < sizeof FILLS / sizeof FILLS[0]; ++i) {
        const FillCase& c = FILLS[i];
        SDL_Rect rect = {static_cast<Sint16>(c.x), static_cast<Sint16>(c.y), static_cast<Uint16>(c.width),
                         static_cast<Uint16>(c.height)};
        int result = SDL_FillRect(screen, c.whole ? NULL : &rect, static_cast<Uint32>(i * 37 + 1));
        printf("fill %u: %d -> %d %d %d %d %016llx\n", i, result, rect.x, rect.y, rect.w, rect.h,
               static_cast<unsigned long long>(screenDigest(screen)));
    }
    SDL_FreeSurface(numbers);
    SDL_FreeSurface(start);
    SDL_Quit();
    return 0;
}
