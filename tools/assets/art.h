// The art generator's shared pieces: text sources read line by line, the colour names, the
// pixel fonts, the picture sheets built so far, and the writers of BMP, WAV and PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/palette.h"

// ---- text sources (source.cpp) ----

struct Token {
    std::string text;
    int32_t quoted;  // 1: came from "..." and may hold spaces
};

// One command line of a source: its place (for messages) and its words.
struct SourceLine {
    std::string file;
    int32_t number;
    std::vector<Token> tokens;
};

struct SourceFile {
    std::string path;
    std::vector<std::string> lines;
    size_t next;  // index of the next line to read
};

// Reads a whole text file; prints a message and returns false when it cannot be read.
bool loadSource(const std::string& path, SourceFile& file);
// The next line that holds a command, split into words (a '#' where a word would begin starts a comment).
bool nextCommand(SourceFile& file, SourceLine& line);
// The raw rows of a block up to its "end" line, trimmed; rows keep '#' and every other mark.
bool readBlock(SourceFile& file, const SourceLine& opener, std::vector<std::string>& rows);
// Prints "file:line: message" and returns false, so a caller can write `return sourceError(...)`.
bool sourceError(const SourceLine& line, const std::string& message);
// Word `index` as a whole number / a real number; false (with a message) when missing or bad.
bool intWord(const SourceLine& line, size_t index, int32_t& value);
bool realWord(const SourceLine& line, size_t index, double& value);
bool parseInt(const std::string& text, int32_t& value);
bool parseReal(const std::string& text, double& value);
// Splits "key=value"; false when the word has no '='.
bool splitOption(const std::string& word, std::string& key, std::string& value);

// ---- colours and fonts (palette.cpp) ----

// The screen's fixed palette is the game's own: paletteColour in draw/palette.h.

struct NamedColour {
    std::string name;
    uint8_t index;
};
// Filled from the colours file; read by every picture source.
extern std::vector<NamedColour> colourNames;
bool loadColours(const std::string& path);
bool colourByName(const SourceLine& line, const std::string& name, uint8_t& index);

struct Glyph {
    char character;
    std::vector<std::string> rows;  // '#' ink, '.' empty
};
struct Font {
    std::string name;
    int32_t width;
    int32_t height;
    std::vector<Glyph> glyphs;
};
// Filled from the font file; read by the text command of the picture sources.
extern std::vector<Font> fonts;
bool loadFonts(const std::string& path);
const Font* fontByName(const std::string& name);
// The glyph of a character, or null; a space is always blank.
const Glyph* glyphOf(const Font& font, char character);

// ---- picture sheets (sheets.cpp) ----

struct Sheet {
    std::string name;
    int32_t width;
    int32_t height;
    int32_t keyed;                // 1: colour index 0 is transparent when the game draws it
    std::vector<uint8_t> pixels;  // colour indices, row by row from the top
};
// Every sheet built so far, in the order of the list of sources.
extern std::vector<Sheet> sheets;
const Sheet* sheetByName(const std::string& name);
// Builds one sheet from its source and appends it to `sheets`.
bool buildSheet(const std::string& path);
// Draws text into any index canvas; used by the sheets and the contact sheet alike.
bool drawText(const SourceLine& line, std::vector<uint8_t>& pixels, int32_t width,
              int32_t height, size_t firstOption, int32_t x, int32_t y, const std::string& text);

// ---- sounds (sounds.cpp) ----

struct Sound {
    std::string name;
    std::vector<int16_t> samples;  // mono, SOUND_RATE per second
};
const int32_t SOUND_RATE = 11025;
bool buildSound(const std::string& path, Sound& sound);

// ---- contact sheet (contact.cpp) ----

// An RGB picture of every sprite frame, enlarged, for people to look at.
bool buildContactSheet(const std::string& path, int32_t& width, int32_t& height,
                       std::vector<uint8_t>& rgb);

// ---- files (files.cpp) ----

std::vector<uint8_t> encodeBmp(const Sheet& sheet);
std::vector<uint8_t> encodeWav(const Sound& sound);
std::vector<uint8_t> encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);
// Writes bytes to a file, making missing folders; prints a message on failure.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// An 8-bit BMP (a saved screen) as a PNG, every pixel made scale x scale.
bool convertScreenshot(const std::string& bmpPath, const std::string& pngPath, int32_t scale);
