// Start-up: the screen, SDL, the joystick, the sheets and the chunks, in that order.
#include "shell/assets.h"

#include <cstdio>
#include <string>

Assets assets;

struct SheetFile {
    SDL_Surface** sheet;
    const char* path;
    int colourKey;  // 1: pixel value 0 is transparent
};

// Load order matters only for which missing file is reported first.
static const SheetFile SHEET_FILES[] = {
    {&assets.startSheet, "graphics/start.bmp", 0},
    {&assets.blocksSheet, "graphics/blocks.bmp", 0},
    {&assets.frontendSheet, "graphics/frontend.bmp", 0},
    {&assets.numbersSheet, "graphics/numbers.bmp", 1},
    {&assets.runnerSheet, "graphics/runner.bmp", 1},
    {&assets.swansSheet, "graphics/swans.bmp", 1},
    {&assets.quilloSheet, "graphics/quillo.bmp", 1},
};

struct SoundFile {
    Mix_Chunk** chunk;
    const char* path;
};

static const SoundFile SOUND_FILES[] = {
    {&assets.leftriteSound, "sound/leftrite.wav"},
    {&assets.fallSound, "sound/fall.wav"},
    {&assets.jumpSound, "sound/jump.wav"},
    {&assets.updownSound, "sound/updown.wav"},
    {&assets.eggSound, "sound/egg.wav"},
    {&assets.grainSound, "sound/grain.wav"},
    {&assets.tuneSound, "sound/tune.wav"},
    {&assets.applauseSound, "sound/applause.wav"},
};

static const int SCREEN_WIDTH = 320;
static const int SCREEN_HEIGHT = 240;
static const int SCREEN_BITS = 8;
static const int MIXER_RATE = 11025;
static const int MIXER_OUTPUT_CHANNELS = 2;  // stereo
static const int MIXER_BUFFER = 128;

static std::string assetPath(const char* root, const char* path) {
    if (root == nullptr || root[0] == '\0') return path;
    std::string full = root;
    if (full.back() != '/') full += '/';
    return full + path;
}

static const int SHEET_BITS = 8;

// Loads one sheet, refusing two kinds of file that SDL reads without complaint. A sheet must
// have 8 bits per pixel (SDL widens 1- and 4-bit pictures to 8): colour keys and blits from
// deeper pictures differ between SDL builds (classic SDL 1.2 paints each row of a 32-bit
// sheet in its first pixel's colour; sdl12-compat leaves a keyed 24-bit sheet out whole). And
// a top-down picture 2^31 rows high comes back with a negative height that every blit would
// read past.
static SDL_Surface* loadSheet(const std::string& path) {
    SDL_Surface* sheet = SDL_LoadBMP_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (sheet == nullptr) return nullptr;
    if (sheet->w <= 0 || sheet->h <= 0) {
        SDL_SetError("the picture's size %dx%d is unusable", sheet->w, sheet->h);
        SDL_FreeSurface(sheet);
        return nullptr;
    }
    if (sheet->format->BitsPerPixel != SHEET_BITS) {
        SDL_SetError("it has %d bits per pixel; save it as an 8-bit BMP", sheet->format->BitsPerPixel);
        SDL_FreeSurface(sheet);
        return nullptr;
    }
    return sheet;
}

int startUp(const StartupOptions& options) {
    assets = Assets{};
    // The mode comes before SDL_Init: SDL brings up its video subsystem by itself.
    assets.screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS, 0);
    // The audio comes up apart from video and the joystick: under sdl12-compat one call for all
    // three fails whole when the audio driver asked for is missing, leaving the joystick down.
    // Without sound the game keeps its screen and its buttons and plays on in silence.
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (assets.screen == nullptr) {
        std::fprintf(stderr, "eggrun: cannot open a 320x240 8-bit screen: %s\n", SDL_GetError());
        releaseAssets();
        return 1;
    }
    SDL_JoystickOpen(0);
    SDL_ShowCursor(0);

    for (const SheetFile& file : SHEET_FILES) {
        std::string path = assetPath(options.assetRoot, file.path);
        *file.sheet = loadSheet(path);
        // A colour key on a sheet that failed to load would crash: stop first.
        if (*file.sheet == nullptr) {
            std::fprintf(stderr, "eggrun: cannot load picture %s: %s\n", path.c_str(), SDL_GetError());
            releaseAssets();
            return 1;
        }
        if (file.colourKey) SDL_SetColorKey(*file.sheet, SDL_SRCCOLORKEY, 0);
    }

    if (options.openSound) {
        // Without an audio device the mixer stays closed, every chunk stays empty and every cue
        // is silent; the game plays on.
        Mix_OpenAudio(MIXER_RATE, AUDIO_S16LSB, MIXER_OUTPUT_CHANNELS, MIXER_BUFFER);
        for (const SoundFile& file : SOUND_FILES) {
            std::string path = assetPath(options.assetRoot, file.path);
            *file.chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        }
    }
    return 0;
}

void releaseAssets() {
    for (const SoundFile& file : SOUND_FILES) {
        if (*file.chunk != nullptr) Mix_FreeChunk(*file.chunk);
        *file.chunk = nullptr;
    }
    Mix_CloseAudio();
    for (const SheetFile& file : SHEET_FILES) {
        if (*file.sheet != nullptr) SDL_FreeSurface(*file.sheet);
        *file.sheet = nullptr;
    }
    SDL_Quit();
    assets.screen = nullptr;
}
