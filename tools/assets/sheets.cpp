// Picture sheets drawn from text: a legend of characters, blocks of rows, fills, copies and
// lettering, painted in the order the source gives them.
#include <algorithm>

#include "tools/assets/art.h"

// Finished sheets, in the order they were built. buildSheet appends a sheet only after its whole
// source succeeds, so paste and sheetByName see only earlier sheets. A pointer into this vector
// may be invalidated by a later push_back.
std::vector<Sheet> sheets;

// The mark that leaves a pixel as it is in a block of rows.
static const char LEAVE_MARK = '.';

// Ties one mark character to a palette index for blocks of rows. buildSheet keeps at most one
// entry per mark.
struct LegendEntry {
    char mark;
    uint8_t index;
};

// Linear search that returns the first sheet with this name, or null if no built sheet has it.
const Sheet* sheetByName(const std::string& name) {
    for (const Sheet& sheet : sheets) {
        if (sheet.name == name) return &sheet;
    }
    return nullptr;
}

// A rectangle of zero width or height passes when its corner lies inside the canvas, and drawing
// it writes nothing.
static bool insideCanvas(int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h) {
    return w >= 0 && h >= 0 && x >= 0 && y >= 0 && x + w <= width && y + h <= height;
}

// Returns true when the rectangle fits the sheet. Otherwise it returns sourceError's result with
// the rectangle and sheet sizes in the message.
static bool checkInside(const SourceLine& line, const Sheet& sheet, int32_t x, int32_t y, int32_t w,
                        int32_t h) {
    if (insideCanvas(sheet.width, sheet.height, x, y, w, h)) return true;
    return sourceError(line, "the rectangle (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                 std::to_string(w) + "x" + std::to_string(h) + " runs outside the " +
                                 std::to_string(sheet.width) + "x" + std::to_string(sheet.height) +
                                 " sheet");
}

// Reads count integer words, starting at token first, into values, and stops at the first bad
// word. values must have room for count entries.
static bool intWords(const SourceLine& line, size_t first, size_t count, int32_t* values) {
    for (size_t i = 0; i < count; ++i) {
        if (!intWord(line, first + i, values[i])) return false;
    }
    return true;
}

// Accepts "3" for 3x3 or "2x4" for sx 2 and sy 4. Each factor must be 1 to 16, and a value such as
// "x4" fails because its first part is empty.
static bool parseScale(const std::string& text, int32_t& sx, int32_t& sy) {
    size_t cross = text.find('x');
    if (cross == std::string::npos) {
        if (!parseInt(text, sx)) return false;
        sy = sx;
    } else if (!parseInt(text.substr(0, cross), sx) || !parseInt(text.substr(cross + 1), sy)) {
        return false;
    }
    return sx >= 1 && sy >= 1 && sx <= 16 && sy <= 16;
}

// Lettering: the glyphs of a font, each source row in its own shade, optionally scaled, with
// an outline ring and a drop shadow behind. Options: font= colour= shade=a,b,.. scale=N|AxB
// outline= shadow= depth= gap= align=left|centre|right.
bool drawText(const SourceLine& line, std::vector<uint8_t>& pixels, int32_t width, int32_t height,
              size_t firstOption, int32_t x, int32_t y, const std::string& text) {
    // Defaults: the small font, scale 1, a gap of 1, a shadow depth of 1, no outline or shadow,
    // and left alignment. No shade is set, so colour= or shade= must be given.
    std::string fontName = "small";
    std::vector<uint8_t> shades;
    int32_t sx = 1, sy = 1, gap = 1, depth = 1, outlined = 0, shadowed = 0;
    uint8_t outline = 0, shadow = 0;
    std::string align = "left";
    // Options are read in order, so a repeated key takes its last value; colour= and shade= set
    // the same list.
    for (size_t i = firstOption; i < line.tokens.size(); ++i) {
        std::string key, value;
        if (!splitOption(line.tokens[i].text, key, value)) {
            return sourceError(line, "expected an option key=value, found '" + line.tokens[i].text + "'");
        }
        if (key == "font") {
            fontName = value;
        } else if (key == "colour" || key == "shade") {
            shades.clear();
            size_t start = 0;
            // Each comma-separated name becomes one shade, in order. The loop runs while start is
            // at most the length, so the piece after the last comma is read too.
            while (start <= value.size()) {
                size_t comma = value.find(',', start);
                if (comma == std::string::npos) comma = value.size();
                uint8_t index = 0;
                if (!colourByName(line, value.substr(start, comma - start), index)) return false;
                shades.push_back(index);
                start = comma + 1;
            }
        } else if (key == "scale") {
            if (!parseScale(value, sx, sy)) return sourceError(line, "scale is N or AxB, 1 to 16");
        } else if (key == "outline") {
            if (!colourByName(line, value, outline)) return false;
            outlined = 1;
        } else if (key == "shadow") {
            if (!colourByName(line, value, shadow)) return false;
            shadowed = 1;
        } else if (key == "depth") {
            if (!parseInt(value, depth) || depth < 1 || depth > 8) return sourceError(line, "depth is 1 to 8");
        } else if (key == "gap") {
            if (!parseInt(value, gap) || gap < 0 || gap > 8) return sourceError(line, "gap is 0 to 8");
        } else if (key == "align") {
            if (value != "left" && value != "centre" && value != "right") {
                return sourceError(line, "align is left, centre or right");
            }
            align = value;
        } else {
            return sourceError(line, "unknown text option '" + key + "'");
        }
    }
    // The font, the shades and every glyph are checked, and then the bounds, before anything is
    // drawn. A failing text line therefore leaves the picture unchanged.
    const Font* font = fontByName(fontName);
    if (font == nullptr) return sourceError(line, "no font is named '" + fontName + "'");
    if (shades.empty()) return sourceError(line, "text needs colour= or shade=");
    for (char c : text) {
        // A space needs no glyph; the drawing loop skips any character that has none, which leaves
        // its cell empty.
        if (c != ' ' && glyphOf(*font, c) == nullptr) {
            return sourceError(line, std::string("font '") + font->name + "' has no glyph for '" + c + "'");
        }
    }

    int32_t count = static_cast<int32_t>(text.size());
    // With font width 5, gap 1 and sx 2, each character advances 12 pixels. Three characters are 3
    // * 12 - 2 = 34 wide, because no gap follows the last one.
    int32_t advance = (font->width + gap) * sx;
    int32_t textWidth = count > 0 ? count * advance - gap * sx : 0;
    int32_t textHeight = font->height * sy;
    // Centring moves x left by half the width, rounded toward zero, so a width of 34 starts 17
    // pixels left of x.
    if (align == "centre") x -= textWidth / 2;
    if (align == "right") x -= textWidth;

    // The lettering as a mask of shade indices (-1 none), with room for the outline ring.
    int32_t maskWidth = textWidth + 2;
    // The mask has one spare pixel on each side so the outline ring fits inside it. Mask cell (mx,
    // my) lands at picture pixel (x - 1 + mx, y - 1 + my).
    int32_t maskHeight = textHeight + 2;
    std::vector<int32_t> mask(static_cast<size_t>(maskWidth * maskHeight), -1);
    for (int32_t i = 0; i < count; ++i) {
        const Glyph* glyph = glyphOf(*font, text[static_cast<size_t>(i)]);
        if (glyph == nullptr) continue;
        for (int32_t row = 0; row < font->height; ++row) {
            // Shades are spread evenly over the font's rows. With height 7 and 2 shades, rows 0 to
            // 3 get the first shade and rows 4 to 6 the second.
            int32_t shade = shades[static_cast<size_t>(row * static_cast<int32_t>(shades.size()) / font->height)];
            for (int32_t column = 0; column < font->width; ++column) {
                if (glyph->rows[static_cast<size_t>(row)][static_cast<size_t>(column)] != '#') continue;
                for (int32_t dy = 0; dy < sy; ++dy) {
                    for (int32_t dx = 0; dx < sx; ++dx) {
                        // The leading 1 skips the spare border column; my skips the border row the
                        // same way.
                        int32_t mx = 1 + i * advance + column * sx + dx;
                        int32_t my = 1 + row * sy + dy;
                        mask[static_cast<size_t>(my * maskWidth + mx)] = shade;
                    }
                }
            }
        }
    }

    // The box grows by 1 on every side when outlined, and by depth to the right and below when
    // shadowed. It is checked before any write, because put itself checks nothing.
    int32_t reach = shadowed ? depth : 0;
    int32_t left = x - (outlined ? 1 : 0);
    int32_t top = y - (outlined ? 1 : 0);
    int32_t right = x + textWidth + (outlined ? 1 : 0) + reach;
    int32_t bottom = y + textHeight + (outlined ? 1 : 0) + reach;
    if (!insideCanvas(width, height, left, top, right - left, bottom - top)) {
        return sourceError(line, "the text '" + text + "' runs outside the picture");
    }
    // A cell outside the mask counts as empty, so the ring test can look one step past the mask's
    // border.
    auto inMask = [&](int32_t mx, int32_t my) {
        if (mx < 0 || my < 0 || mx >= maskWidth || my >= maskHeight) return false;
        return mask[static_cast<size_t>(my * maskWidth + mx)] >= 0;
    };
    auto put = [&](int32_t px, int32_t py, uint8_t index) {
        pixels[static_cast<size_t>(py * width + px)] = index;
    };
    // Behind to front: shadow, outline ring, letters.
    for (int32_t my = 0; my < maskHeight; ++my) {
        for (int32_t mx = 0; mx < maskWidth; ++mx) {
            // The shadow is the letter mask moved depth pixels right and down, in a single colour.
            if (shadowed && inMask(mx, my)) put(x - 1 + mx + depth, y - 1 + my + depth, shadow);
        }
    }
    for (int32_t my = 0; my < maskHeight; ++my) {
        for (int32_t mx = 0; mx < maskWidth; ++mx) {
            // The outline ring is every empty mask cell that has a letter cell among its eight
            // neighbours.
            if (!outlined || inMask(mx, my)) continue;
            int32_t near = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) near |= inMask(mx + dx, my + dy) ? 1 : 0;
            }
            if (near) put(x - 1 + mx, y - 1 + my, outline);
        }
    }
    // Letters are drawn last, so they cover any shadow or ring pixels beneath them.
    for (int32_t my = 0; my < maskHeight; ++my) {
        for (int32_t mx = 0; mx < maskWidth; ++mx) {
            int32_t shade = mask[static_cast<size_t>(my * maskWidth + mx)];
            if (shade >= 0) put(x - 1 + mx, y - 1 + my, static_cast<uint8_t>(shade));
        }
    }
    return true;
}

// A block of rows: each mark paints its legend colour, '.' leaves the pixel as it is.
static bool drawRows(const SourceLine& line, Sheet& sheet, const std::vector<LegendEntry>& legend,
                     int32_t x, int32_t y, const std::vector<std::string>& rows) {
    // rows[0] is read without a check; buildSheet rejects an empty block before calling. The first
    // row sets the width, and every other row must match it.
    int32_t w = static_cast<int32_t>(rows[0].size());
    int32_t h = static_cast<int32_t>(rows.size());
    for (const std::string& row : rows) {
        if (static_cast<int32_t>(row.size()) != w) {
            return sourceError(line, "the rows of this picture differ in length ('" + row + "')");
        }
    }
    // The bounds are checked before any pixel is written, so a failing block leaves the sheet
    // unchanged. An unknown mark, however, stops the drawing part-way.
    if (!checkInside(line, sheet, x, y, w, h)) return false;
    for (int32_t row = 0; row < h; ++row) {
        for (int32_t column = 0; column < w; ++column) {
            char mark = rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
            if (mark == LEAVE_MARK) continue;
            const LegendEntry* entry = nullptr;
            // The scan keeps the last match. Since buildSheet removes the older entry when a mark
            // is redefined, at most one entry can match.
            for (const LegendEntry& candidate : legend) {
                if (candidate.mark == mark) entry = &candidate;
            }
            if (entry == nullptr) {
                return sourceError(line, std::string("the mark '") + mark + "' in row " + std::to_string(row) +
                                             " has no colour line");
            }
            sheet.pixels[static_cast<size_t>((y + row) * sheet.width + x + column)] = entry->index;
        }
    }
    return true;
}

// Copies a rectangle within the sheet or from an earlier one, mirrored or flipped on request;
// a keyed copy leaves out colour 0 so the picture underneath shows through.
static bool copyRectangle(const SourceLine& line, Sheet& sheet, const Sheet& from, const int32_t* r,
                          size_t firstOption, int32_t keyed) {
    // paste passes keyed as 1. copy passes 0, which the keyed word can then turn on.
    int32_t mirror = 0, flip = 0;
    for (size_t i = firstOption; i < line.tokens.size(); ++i) {
        const std::string& word = line.tokens[i].text;
        if (word == "mirror") {
            mirror = 1;
        } else if (word == "flip") {
            flip = 1;
        } else if (word == "keyed") {
            keyed = 1;
        } else {
            return sourceError(line, "unknown copy option '" + word + "' (mirror, flip, keyed)");
        }
    }
    // r holds the source corner, the size, and the destination corner, in that order.
    int32_t sx = r[0], sy = r[1], w = r[2], h = r[3], dx = r[4], dy = r[5];
    if (!insideCanvas(from.width, from.height, sx, sy, w, h)) {
        return sourceError(line, "the source rectangle runs outside sheet '" + from.name + "'");
    }
    if (!checkInside(line, sheet, dx, dy, w, h)) return false;
    // The whole source rectangle is read into block before any write, so mirroring, flipping and
    // overlapping rectangles all read unchanged pixels.
    std::vector<uint8_t> block(static_cast<size_t>(w * h));
    for (int32_t row = 0; row < h; ++row) {
        for (int32_t column = 0; column < w; ++column) {
            block[static_cast<size_t>(row * w + column)] =
                from.pixels[static_cast<size_t>((sy + row) * from.width + sx + column)];
        }
    }
    for (int32_t row = 0; row < h; ++row) {
        for (int32_t column = 0; column < w; ++column) {
            // With w 4, mirrored column 0 reads source column 3 and column 3 reads column 0.
            int32_t fromColumn = mirror ? w - 1 - column : column;
            int32_t fromRow = flip ? h - 1 - row : row;
            uint8_t index = block[static_cast<size_t>(fromRow * w + fromColumn)];
            // A keyed copy skips colour 0 and leaves the destination pixel as it was.
            if (keyed && index == 0) continue;
            sheet.pixels[static_cast<size_t>((dy + row) * sheet.width + dx + column)] = index;
        }
    }
    return true;
}

static bool fillRectangle(const SourceLine& line, Sheet& sheet, const int32_t* r, uint8_t index,
                          int32_t outlineOnly) {
    // r holds X, Y, W and H.
    if (!checkInside(line, sheet, r[0], r[1], r[2], r[3])) return false;
    for (int32_t row = 0; row < r[3]; ++row) {
        for (int32_t column = 0; column < r[2]; ++column) {
            // For a box, only border pixels are painted. A rectangle 1 or 2 pixels wide or high is
            // all border, so it comes out solid.
            int32_t edge = row == 0 || column == 0 || row == r[3] - 1 || column == r[2] - 1;
            if (outlineOnly && !edge) continue;
            sheet.pixels[static_cast<size_t>((r[1] + row) * sheet.width + r[0] + column)] = index;
        }
    }
    return true;
}

// Commands of a sheet source:
//   sheet NAME WIDTH HEIGHT key|opaque       (first; the sheet starts as colour 0)
//   colour MARK NAME                         (legend: MARK paints colour NAME in blocks of rows)
//   picture X Y ... end                      (a block of rows drawn at X, Y)
//   fill X Y W H NAME / box X Y W H NAME     (a solid or an outlined rectangle)
//   copy SX SY W H DX DY [mirror] [flip] [keyed]
//   paste SHEET SX SY W H DX DY [mirror] [flip]   (from an earlier sheet, colour 0 left out)
//   text X Y "TEXT" options...               (see drawText)
bool buildSheet(const std::string& path) {
    SourceFile file;
    if (!loadSource(path, file)) return false;
    SourceLine line;
    Sheet sheet;
    std::vector<LegendEntry> legend;
    // Set once the sheet line has been read. Any other command before it is an error.
    int32_t started = 0;
    while (nextCommand(file, line)) {
        const std::string& command = line.tokens[0].text;
        if (!started) {
            if (command != "sheet" || line.tokens.size() != 5) {
                return sourceError(line, "a sheet source starts with: sheet NAME WIDTH HEIGHT key|opaque");
            }
            sheet.name = line.tokens[1].text;
            if (!intWord(line, 2, sheet.width) || !intWord(line, 3, sheet.height)) return false;
            if (sheet.width < 1 || sheet.height < 1 || sheet.width > 4096 || sheet.height > 4096) {
                return sourceError(line, "a sheet is 1 to 4096 pixels each way");
            }
            const std::string& kind = line.tokens[4].text;
            if (kind != "key" && kind != "opaque") return sourceError(line, "the last word is key or opaque");
            // Sheet names must be unique among the sheets already built.
            if (sheetByName(sheet.name) != nullptr) return sourceError(line, "sheet '" + sheet.name + "' is built twice");
            sheet.keyed = kind == "key" ? 1 : 0;
            // Every pixel starts as colour 0, which keyed copies and pastes leave out.
            sheet.pixels.assign(static_cast<size_t>(sheet.width * sheet.height), 0);
            started = 1;
            continue;
        }
        if (command == "colour") {
            if (line.tokens.size() != 3 || line.tokens[1].text.size() != 1) {
                return sourceError(line, "expected: colour MARK NAME (MARK one character)");
            }
            char mark = line.tokens[1].text[0];
            if (mark == LEAVE_MARK) return sourceError(line, "'.' always leaves the pixel as it is");
            uint8_t index = 0;
            if (!colourByName(line, line.tokens[2].text, index)) return false;
            // Redefining a mark replaces its colour for later pictures only; pixels already drawn
            // keep their old colour.
            legend.erase(std::remove_if(legend.begin(), legend.end(),
                                        [mark](const LegendEntry& e) { return e.mark == mark; }),
                         legend.end());
            legend.push_back({mark, index});
        } else if (command == "picture") {
            int32_t at[2];
            if (line.tokens.size() != 3) return sourceError(line, "expected: picture X Y");
            if (!intWords(line, 1, 2, at)) return false;
            std::vector<std::string> rows;
            if (!readBlock(file, line, rows)) return false;
            if (rows.empty()) return sourceError(line, "a picture needs rows");
            if (!drawRows(line, sheet, legend, at[0], at[1], rows)) return false;
        } else if (command == "fill" || command == "box") {
            int32_t r[4];
            if (line.tokens.size() != 6) return sourceError(line, "expected: " + command + " X Y W H COLOUR");
            if (!intWords(line, 1, 4, r)) return false;
            uint8_t index = 0;
            if (!colourByName(line, line.tokens[5].text, index)) return false;
            // box passes 1 as outlineOnly and fill passes 0.
            if (!fillRectangle(line, sheet, r, index, command == "box")) return false;
        } else if (command == "copy") {
            int32_t r[6];
            if (line.tokens.size() < 7) return sourceError(line, "expected: copy SX SY W H DX DY [options]");
            if (!intWords(line, 1, 6, r)) return false;
            // The copy reads from this snapshot of the whole sheet, taken before the command, so
            // its own writes never feed back into what it reads.
            Sheet self = sheet;  // a copy may overlap its own source
            if (!copyRectangle(line, sheet, self, r, 7, 0)) return false;
        } else if (command == "paste") {
            int32_t r[6];
            if (line.tokens.size() < 8) return sourceError(line, "expected: paste SHEET SX SY W H DX DY [options]");
            // The sheet being built is not in sheets yet, so a sheet cannot paste from itself by
            // name; copy does that instead.
            const Sheet* from = sheetByName(line.tokens[1].text);
            if (from == nullptr) {
                return sourceError(line, "no sheet '" + line.tokens[1].text + "' has been built before this one");
            }
            if (!intWords(line, 2, 6, r)) return false;
            // Options start at token 8, after SHEET and the six numbers, and paste is always
            // keyed.
            if (!copyRectangle(line, sheet, *from, r, 8, 1)) return false;
        } else if (command == "text") {
            int32_t at[2];
            // The text must be a quoted fourth word, and its options follow from token 4.
            if (line.tokens.size() < 4 || !line.tokens[3].quoted) {
                return sourceError(line, "expected: text X Y \"TEXT\" options...");
            }
            if (!intWords(line, 1, 2, at)) return false;
            if (!drawText(line, sheet.pixels, sheet.width, sheet.height, 4, at[0], at[1], line.tokens[3].text)) {
                return false;
            }
        } else {
            return sourceError(line, "unknown command '" + command +
                                         "' (colour, picture, fill, box, copy, paste, text)");
        }
    }
    if (!started) {
        SourceLine at = {path, 1, {}};
        return sourceError(at, "empty sheet source");
    }
    // The sheet is stored only after every command succeeds, so a failing source adds nothing to
    // sheets.
    sheets.push_back(sheet);
    return true;
}
