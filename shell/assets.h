// The screen, the seven picture sheets and the eight sound chunks: opened and loaded once at
// start-up, alive for the whole run, released once at shutdown.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <stdint.h>
#include <string>

struct Assets {
    SDL_Surface* screen;
    SDL_Surface* startSheet;
    SDL_Surface* blocksSheet;
    SDL_Surface* frontendSheet;
    SDL_Surface* numbersSheet;
    SDL_Surface* runnerSheet;
    SDL_Surface* swansSheet;
    SDL_Surface* quilloSheet;
    Mix_Chunk* leftriteSound;
    Mix_Chunk* fallSound;
    Mix_Chunk* jumpSound;
    Mix_Chunk* updownSound;
    Mix_Chunk* eggSound;
    Mix_Chunk* grainSound;
    Mix_Chunk* tuneSound;
    Mix_Chunk* applauseSound;
};

// Filled by startUp, emptied by shutDown; read by every drawing and sound function.
extern Assets assets;

// The seven picture sheets, in load order: where each lies under the asset folder, and
// whether its pixel value 0 is transparent. The one list of the game's pictures.
struct SheetFile {
    SDL_Surface** sheet;
    const char* path;  // e.g. "graphics/start.bmp"
    int colourKey;
};
static const int SHEET_COUNT = 7;
extern const SheetFile SHEET_FILES[SHEET_COUNT];

// The eight sounds, in load order: the one list of the game's sound files.
struct SoundFile {
    Mix_Chunk** chunk;
    const char* path;  // e.g. "sound/tune.wav"
};
static const int SOUND_COUNT = 8;
extern const SoundFile SOUND_FILES[SOUND_COUNT];

// The window's icon on the desktop, beside the sheets; the game itself never draws it.
extern const char ICON_FILE[];

// The mixer as the game opens it: 11025 Hz, signed 16-bit little-endian stereo, in blocks of
// 128 sample frames, with its default eight channels. A build for devices whose sound servers
// need longer blocks gives its own size in EGGRUN_MIXER_BUFFER.
#ifndef EGGRUN_MIXER_BUFFER
#define EGGRUN_MIXER_BUFFER 128
#endif
static const int MIXER_RATE = 11025;
static const Uint16 MIXER_FORMAT = AUDIO_S16LSB;
static const int MIXER_OUTPUT_CHANNELS = 2;
static const int MIXER_BUFFER = EGGRUN_MIXER_BUFFER;

// Start-up options. The game opens the mixer; the headless runner leaves it closed, so that
// every cue is silent and nothing waits on a sound.
struct StartupOptions {
    const char* assetRoot;  // folder holding graphics/ and sound/; "" for the working directory
    int openSound;          // 1: open the mixer and load the chunks
};

// Takes rand()'s state over (takeOverRandom), then opens the screen through the platform's
// display, SDL, the joystick and the mixer and loads every sheet and chunk, in the game's
// fixed order. Returns 0, or 1 after printing which picture or what failed; on failure
// everything opened so far is released again.
int startUp(const StartupOptions& options);

// Opens the mixer as the game plays it. Returns Mix_OpenAudio's result.
int openMixer();

// Turns a whole sound file's bytes into a chunk for the open mixer, checking the file's header
// first, so that a damaged file never reaches the mixer's conversion. Returns null and says why
// in fault when the file cannot be used; fault stays "" when only the mixer is closed.
Mix_Chunk* chunkFromWav(const uint8_t* bytes, int32_t size, std::string& fault);

// Frees the chunks and the sheets, closes the screen, the mixer and SDL. Safe on a
// half-finished start-up, and twice.
void releaseAssets();
