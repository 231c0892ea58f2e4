// Screens saved after chosen passes (--shot PASS:FILE), by the game and the headless runner
// alike, so a frame of one can be compared with the other's byte for byte.
#pragma once

#include <stdint.h>
#include <string>
#include <vector>

// A screen to save as a BMP after a pass.
struct ScreenShot {
    int32_t pass;
    std::string path;
};

// Reads PASS:FILE, PASS a whole number, FILE not empty. Returns 1, or 0 when the text is not so.
int parseScreenShot(const char* text, ScreenShot& shot);

// Saves the screen to every shot asked for after this pass. Called by the program's frame loop
// after each pass; returns 0 after naming (with the program's name first) a file it could not
// write, 1 otherwise.
int saveScreenShots(const std::vector<ScreenShot>& shots, int32_t pass, const char* program);
