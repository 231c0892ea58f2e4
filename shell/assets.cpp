// Start-up: the screen, SDL, the joystick, the sheets and the chunks, in that order.
#include "shell/assets.h"

#include <cstdio>
#include <string>

#include "files/read_file.h"
#include "files/wav_check.h"
#include "shell/platform.h"
#include "shell/random.h"

Assets assets;

// Load order matters only for which missing file is reported first. The packages of the game
// take their files from these tables (eggrun-sim --list-files prints them).
const SheetFile SHEET_FILES[SHEET_COUNT] = {
    {&assets.startSheet, "graphics/start.bmp", 0},
    {&assets.blocksSheet, "graphics/blocks.bmp", 0},
    {&assets.frontendSheet, "graphics/frontend.bmp", 0},
    {&assets.numbersSheet, "graphics/numbers.bmp", 1},
    {&assets.runnerSheet, "graphics/runner.bmp", 1},
    {&assets.swansSheet, "graphics/swans.bmp", 1},
    {&assets.quilloSheet, "graphics/quillo.bmp", 1},
};

const SoundFile SOUND_FILES[SOUND_COUNT] = {
    {&assets.leftriteSound, "sound/leftrite.wav"},
    {&assets.fallSound, "sound/fall.wav"},
    {&assets.jumpSound, "sound/jump.wav"},
    {&assets.updownSound, "sound/updown.wav"},
    {&assets.eggSound, "sound/egg.wav"},
    {&assets.grainSound, "sound/grain.wav"},
    {&assets.tuneSound, "sound/tune.wav"},
    {&assets.applauseSound, "sound/applause.wav"},
};

const char ICON_FILE[] = "graphics/icon.bmp";

static std::string assetPath(const char* root, const char* path) {
    if (root == NULL || root[0] == '\0') return path;
    std::string full = root;
    if (full[full.size() - 1] != '/') full += '/';
    return full + path;
}

// Loads one sheet, refusing two kinds of file that SDL reads without complaint. A sheet must
// have 8 bits per pixel (SDL widens 1- and 4-bit pictures to 8): colour keys and blits from
// deeper pictures differ between SDL builds (classic SDL 1.2 paints each row of a 32-bit
// sheet in its first pixel's colour; sdl12-compat leaves a keyed 24-bit sheet out whole). And
// a top-down picture 2^31 rows high comes back with a negative height that every blit would
// read past.
static SDL_Surface* loadSheet(const std::string& path) {
    SDL_Surface* sheet = SDL_LoadBMP_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (sheet == NULL) return NULL;
    if (sheet->w <= 0 || sheet->h <= 0) {
        SDL_SetError("the picture's size %dx%d is unusable", sheet->w, sheet->h);
        SDL_FreeSurface(sheet);
        return NULL;
    }
    if (sheet->format->BitsPerPixel != SCREEN_BITS) {
        SDL_SetError("it has %d bits per pixel; save it as an 8-bit BMP", sheet->format->BitsPerPixel);
        SDL_FreeSurface(sheet);
        return NULL;
    }
    return sheet;
}

// No sound of the game comes near this; a larger file is refused before it is read whole.
static const int32_t MOST_SOUND_BYTES = 16 * 1024 * 1024;

Mix_Chunk* chunkFromWav(const uint8_t* bytes, int32_t size, std::string& fault) {
    fault = wavFault(bytes, size);
    if (!fault.empty()) return NULL;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes, size), 1);
    // Without an audio device the mixer refuses every file; that is no fault of the file.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (chunk == NULL && Mix_QuerySpec(&rate, &format, &channels) != 0) fault = Mix_GetError();
    return chunk;
}

// Loads one sound file. One that cannot be used is named on stderr and its cue stays silent.
static Mix_Chunk* loadSound(const std::string& path) {
    std::string bytes;
    std::string fault = readWholeFile(path, MOST_SOUND_BYTES, bytes);
    Mix_Chunk* chunk = NULL;
    if (fault.empty()) {
        chunk = chunkFromWav(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), fault);
    }
    if (!fault.empty()) std::fprintf(stderr, "eggrun: cannot load sound %s: %s\n", path.c_str(), fault.c_str());
    return chunk;
}

int openMixer() { return Mix_OpenAudio(MIXER_RATE, MIXER_FORMAT, MIXER_OUTPUT_CHANNELS, MIXER_BUFFER); }

int startUp(const StartupOptions& options) {
    // Before anything can draw a random number: the game keeps rand()'s state where a save
    // can copy it.
    takeOverRandom();
    assets = Assets();
    // The mode comes before SDL_Init: SDL brings up its video subsystem by itself.
    assets.screen = platform.openScreen(assetPath(options.assetRoot, ICON_FILE).c_str());
    // SDL_Init below clears SDL's message, so the reason is kept now.
    std::string screenFault = assets.screen == NULL ? SDL_GetError() : "";
    // The audio comes up apart from video and the joystick: under sdl12-compat one call for all
    // three fails whole when the audio driver asked for is missing, leaving the joystick down.
    // Without sound the game keeps its screen and its buttons and plays on in silence.
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (assets.screen == NULL) {
        std::fprintf(stderr, "eggrun: cannot open a 320x240 8-bit screen: %s\n", screenFault.c_str());
        releaseAssets();
        return 1;
    }
    SDL_JoystickOpen(0);
    SDL_ShowCursor(0);

    for (int32_t i = 0; i < SHEET_COUNT; ++i) {
        const SheetFile& file = SHEET_FILES[i];
        std::string path = assetPath(options.assetRoot, file.path);
        *file.sheet = loadSheet(path);
        // A colour key on a sheet that failed to load would crash: stop first.
        if (*file.sheet == NULL) {
            std::fprintf(stderr, "eggrun: cannot load picture %s: %s\n", path.c_str(), SDL_GetError());
            releaseAssets();
            return 1;
        }
        if (file.colourKey) SDL_SetColorKey(*file.sheet, SDL_SRCCOLORKEY, 0);
    }

    if (options.openSound) {
        // Without an audio device the mixer stays closed, every chunk stays empty and every cue
        // is silent; the game plays on.
        openMixer();
        for (int32_t i = 0; i < SOUND_COUNT; ++i) {
            std::string path = assetPath(options.assetRoot, SOUND_FILES[i].path);
            *SOUND_FILES[i].chunk = loadSound(path);
        }
    }
    return 0;
}

void releaseAssets() {
    for (int32_t i = 0; i < SOUND_COUNT; ++i) {
        if (*SOUND_FILES[i].chunk != NULL) Mix_FreeChunk(*SOUND_FILES[i].chunk);
        *SOUND_FILES[i].chunk = NULL;
    }
    // Closing the mixer frees its channels but leaves their count, so a later volume or halt in
    // the same process (a headless run after another) would reach freed memory: the channels go
    // first, while the mixer is open.
    int frequency, outputs;
    Uint16 format;
    if (Mix_QuerySpec(&frequency, &format, &outputs) != 0) Mix_AllocateChannels(0);
    Mix_CloseAudio();
    for (int32_t i = 0; i < SHEET_COUNT; ++i) {
        if (*SHEET_FILES[i].sheet != NULL) SDL_FreeSurface(*SHEET_FILES[i].sheet);
        *SHEET_FILES[i].sheet = NULL;
    }
    if (assets.screen != NULL) platform.closeScreen(assets.screen);
    assets.screen = NULL;
    SDL_Quit();
}
