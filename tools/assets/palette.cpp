// The screen's fixed palette, the colour names of the sources and the pixel fonts.
#include "tools/assets/art.h"

// Filled in source order by loadColours, and later names are checked against all earlier ones.
std::vector<NamedColour> colourNames;
// Grown by loadFonts, one entry per font line.
std::vector<Font> fonts;

// 8 × 8 × 4 = 256 levels fit one byte: three bits of red, three of green and two of blue.
static const int32_t RED_LEVELS = 8;
static const int32_t GREEN_LEVELS = 8;
static const int32_t BLUE_LEVELS = 4;

// A colour line: NAME RED GREEN BLUE, red and green 0..7, blue 0..3.
bool loadColours(const std::string& path) {
    SourceFile file;
    if (!loadSource(path, file)) return false;
    SourceLine line;
    while (nextCommand(file, line)) {
        // A colour line is the name and three whole numbers.
        if (line.tokens.size() != 4) return sourceError(line, "expected: NAME RED GREEN BLUE");
        int32_t red = 0, green = 0, blue = 0;
        if (!intWord(line, 1, red) || !intWord(line, 2, green) || !intWord(line, 3, blue)) {
            return false;
        }
        if (red < 0 || red >= RED_LEVELS || green < 0 || green >= GREEN_LEVELS || blue < 0 ||
            blue >= BLUE_LEVELS) {
            return sourceError(line, "red and green run from 0 to 7, blue from 0 to 3");
        }
        // Names from every colour file loaded so far are searched, so a name cannot repeat even
        // across files.
        for (const NamedColour& known : colourNames) {
            if (known.name == line.tokens[0].text) {
                return sourceError(line, "colour '" + known.name + "' is named twice");
            }
        }
        // Red fills the top three bits, green the next three and blue the low two: red 2, green 5,
        // blue 1 gives 64 + 20 + 1 = 85.
        colourNames.push_back({line.tokens[0].text, static_cast<uint8_t>((red << 5) | (green << 2) | blue)});
    }
    return true;
}

// The first name that matches wins; on a miss index is left unchanged and sourceError's result is
// returned.
bool colourByName(const SourceLine& line, const std::string& name, uint8_t& index) {
    for (const NamedColour& known : colourNames) {
        if (known.name == name) {
            index = known.index;
            return true;
        }
    }
    return sourceError(line, "no colour is named '" + name + "'");
}

// A font: "font NAME WIDTH HEIGHT", then per character "glyph C" and HEIGHT rows of WIDTH
// marks ('#' ink, '.' empty) closed by "end".
bool loadFonts(const std::string& path) {
    SourceFile file;
    if (!loadSource(path, file)) return false;
    SourceLine line;
    // Glyphs go to the newest font, and a glyph line seen before any font line is refused.
    Font* font = nullptr;
    while (nextCommand(file, line)) {
        const std::string& command = line.tokens[0].text;
        if (command == "font") {
            Font added;
            if (line.tokens.size() != 4) return sourceError(line, "expected: font NAME WIDTH HEIGHT");
            added.name = line.tokens[1].text;
            if (!intWord(line, 2, added.width) || !intWord(line, 3, added.height)) return false;
            if (added.width < 1 || added.height < 1) return sourceError(line, "a font needs a size");
            fonts.push_back(added);
            font = &fonts.back();
        } else if (command == "glyph") {
            if (font == nullptr) return sourceError(line, "a glyph before any 'font' line");
            if (line.tokens.size() != 2 || line.tokens[1].text.size() != 1) {
                return sourceError(line, "expected: glyph C (one character; quote it if it is '#')");
            }
            Glyph glyph;
            glyph.character = line.tokens[1].text[0];
            // Only space may be given twice; glyphOf returns the first glyph, so a later space
            // glyph is never found.
            if (glyphOf(*font, glyph.character) != nullptr && glyph.character != ' ') {
                return sourceError(line, "this character already has a glyph");
            }
            if (!readBlock(file, line, glyph.rows)) return false;
            // The rows from readBlock must number exactly the font's height, and each must be
            // exactly its width in '#' and '.' marks.
            if (static_cast<int32_t>(glyph.rows.size()) != font->height) {
                return sourceError(line, "the glyph needs exactly " + std::to_string(font->height) + " rows");
            }
            for (const std::string& row : glyph.rows) {
                if (static_cast<int32_t>(row.size()) != font->width ||
                    row.find_first_not_of("#.") != std::string::npos) {
                    return sourceError(line, "every row of the glyph is " + std::to_string(font->width) +
                                                 " marks of '#' and '.'");
                }
            }
            font->glyphs.push_back(glyph);
        } else {
            return sourceError(line, "unknown command '" + command + "' (font, glyph)");
        }
    }
    return true;
}

// The search is linear and returns the first font with that name, or nullptr if none; loadFonts
// lets a name repeat, so the earlier font wins.
const Font* fontByName(const std::string& name) {
    for (const Font& font : fonts) {
        if (font.name == name) return &font;
    }
    return nullptr;
}

// Returns the first glyph for the character, or nullptr if the font has none.
const Glyph* glyphOf(const Font& font, char character) {
    for (const Glyph& glyph : font.glyphs) {
        if (glyph.character == character) return &glyph;
    }
    return nullptr;
}
