// Test fixtures every module's tests share: temporary folders that remove themselves, folders
// of stand-in pictures and sounds, playfields drawn as text, and probes of drawn pictures.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "world/playfield.h"

// A new empty folder under the system's temporary folder ($TMPDIR, else /tmp). It and whatever
// the test puts in it are removed when the test program ends (ctest starts one program per
// test), so a test run leaves nothing behind. Throws, which fails the test, when no folder can
// be made or when TMPDIR's name holds anything but letters, digits and / . _ - (tests put the
// folder into shell commands); it never returns an empty name that would point elsewhere.
std::string makeTempDir();

// Writes bytes to a file, replacing it; reads a whole file of up to TEST_FILE_MOST_BYTES ("" when
// it cannot be read).
static const int64_t TEST_FILE_MOST_BYTES = 256 * 1024 * 1024;
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

struct Rgb {
    Uint8 r, g, b;
};

// A BMP at any depth the format has: 1, 4 and 8 bits with a palette (black, then the colour),
// 16 (5-5-5), 24 and 32 bits without. The left half is black, the right half the colour. A
// height below 0 stores the rows top-down; heightField, when not 0, is written instead of the
// height.
std::string bmpBytes(int width, int height, int bits, Rgb colour, int32_t heightField = 0);

// A 16-bit mono WAV at 11025 Hz of the given length, a quiet square wave.
std::string wavBytes(int milliseconds);

// The stand-in pictures are squares of this many pixels, their right half in this colour.
const int STAND_IN_SIZE = 64;
const Rgb STAND_IN_COLOUR = {255, 0, 0};
// The stand-in tune is short, so that a lost life waits for it only briefly; every other sound
// is long enough to be surely still playing when a test asks, however fast the driver runs.
const int STAND_IN_TUNE_MS = 200;
const int STAND_IN_SOUND_MS = 1000;

// What a stand-in game folder holds besides its pictures.
enum StandInSounds { WITHOUT_SOUNDS, WITH_SOUNDS };

// A new temporary folder laid out as the game expects one: graphics/ holding every sheet the
// game loads and the window's icon as stand-in pictures of the given depth, and, when asked,
// sound/ holding every sound. Throws, as makeTempDir does, when a file cannot be written.
std::string makeStandInFolder(StandInSounds sounds, int bits = 8);

// The path of a sheet ("runner") or a sound ("tune") inside a game folder.
std::string picturePath(const std::string& folder, const char* sheet);
std::string soundPath(const std::string& folder, const char* sound);

// A playfield drawn as text, one string of up to 20 characters per row, the top row first:
// '.' empty, '#' floor, 'H' ladder, 'o' egg, ':' grain. A short row leaves its last columns
// empty; fewer rows than the playfield has fill its bottom rows and leave those above empty.
// Fills tiles (indexed row, then column, as the layout tables are); a row too wide or an
// unknown character fails the test.
void tilesFromRows(const char* const* rows, int rowCount,
                   int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS]);

// The colour index of one pixel of an 8-bit surface.
Uint8 surfacePixel(SDL_Surface* surface, int x, int y);

// Whether the screen shows a picture of one colour exactly on the rectangle: its top-left and
// bottom-right pixels in the colour, and the pixels just outside its four sides in the
// background (where the screen has them). Use as EXPECT_TRUE(pictureAt(...)); a failure names
// the pixel that differs.
testing::AssertionResult pictureAt(int left, int top, int width, int height, Uint8 colour,
                                   Uint8 background = 0);
