// The stand-in sheets: 8-bit, the screen's 3-3-2 palette, stripes of colour on a checker of
// transparent cells.
#include "tools/soak/plain_pictures.h"

#include <SDL.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "shell/assets.h"

// Large enough for every rectangle the game draws from a sheet.
static const int SHEET_WIDTH = 320;
static const int SHEET_HEIGHT = 256;
// Side of each checker square, in pixels.
static const int CHECKER = 4;
static const int PALETTE_SIZE = 256;

// Joins the folder with the sheet's path, which is relative to the asset root and starts under
// graphics/.
static std::string picturePath(const std::string& folder, const SheetFile& file) {
    return folder + "/" + file.path;
}

// Every sheet listed in SHEET_FILES is saved from this one surface. The result of mkdir is
// ignored, so an existing graphics folder is fine. Any other failure shows up when the save fails.
int writePlainPictures(const std::string& folder) {
    std::string graphics = folder + "/graphics";
    mkdir(graphics.c_str(), 0755);
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, SHEET_WIDTH, SHEET_HEIGHT, 8, 0, 0, 0, 0);
    if (sheet == nullptr) return 1;
    SDL_Color colours[PALETTE_SIZE];
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        // 3-3-2 layout: the top three bits give red, the next three green, the low two blue, each
        // scaled to 0..255. Example: index 37 gives 36, 36, 85, and index 255 gives white.
        colours[i].r = static_cast<Uint8>((i >> 5) * 255 / 7);
        colours[i].g = static_cast<Uint8>(((i >> 2) & 7) * 255 / 7);
        colours[i].b = static_cast<Uint8>((i & 3) * 255 / 3);
    }
    SDL_SetColors(sheet, colours, 0, PALETTE_SIZE);
    Uint8* pixels = static_cast<Uint8*>(sheet->pixels);
    for (int y = 0; y < SHEET_HEIGHT; ++y) {
        for (int x = 0; x < SHEET_WIDTH; ++x) {
            // Squares where (x / 4 + y / 4) is even get index 0, the keyed colour. Other pixels
            // take y % 255 + 1, which stays between 1 and 255, so they are never keyed; at y = 255
            // it wraps back to 1.
            int keyed = (x / CHECKER + y / CHECKER) % 2 == 0;
            pixels[y * sheet->pitch + x] = keyed ? 0 : static_cast<Uint8>(y % (PALETTE_SIZE - 1) + 1);
        }
    }
    // Keeps saving the remaining sheets after one fails, but reports 1.
    int status = 0;
    for (const SheetFile& file : SHEET_FILES) {
        if (SDL_SaveBMP(sheet, picturePath(folder, file).c_str()) != 0) status = 1;
    }
    SDL_FreeSurface(sheet);
    return status;
}

void removePlainPictures(const std::string& folder) {
    for (const SheetFile& file : SHEET_FILES) std::remove(picturePath(folder, file).c_str());
    rmdir((folder + "/graphics").c_str());
    // rmdir fails on a folder that is not empty, so a folder holding other files stays.
    rmdir(folder.c_str());
}
