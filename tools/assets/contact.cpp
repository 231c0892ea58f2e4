// The contact sheet: every sprite frame enlarged on a quiet background with a label under it,
// and a made-up playing screen put together the way the game places its pictures.
#include <algorithm>

#include "tools/assets/art.h"

// The canvas is allocated this many lines tall for any width; putPixel drops anything lower, and
// the final height is cut to it.
static const int32_t MAX_CONTACT_HEIGHT = 8000;
static const int32_t SCREEN_WIDTH = 320;
static const int32_t SCREEN_HEIGHT = 240;
static const int32_t PLAYFIELD_ROWS = 27;
static const int32_t PLAYFIELD_TOP = 32;  // logical y of row 0
static const int32_t CELL = 8;            // logical units per cell
// Logical x is doubled to reach screen pixels, so a cell of 8 logical units is 16 pixels wide.
static const int32_t X_SCALE = 2;
static const int32_t DIGIT_WIDTH = 10;
static const int32_t DIGIT_HEIGHT = 9;
// Five logical units are ten screen pixels, one DIGIT_WIDTH, so digits sit side by side without a
// gap.
static const int32_t DIGIT_STEP = 5;  // logical units from one digit to the next

// The flow cursor: x and y are where the next item goes, rowHeight is the tallest item in the
// current row, and usedHeight is one past the lowest canvas line written so far.
struct Layout {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t scale = 3;
    int32_t margin = 8;
    int32_t spacing = 8;
    uint8_t background = 0;
    uint8_t frameColour = 0;
    uint8_t labelColour = 0;
    uint8_t headingColour = 0;
    int32_t x = 0, y = 0, rowHeight = 0, usedHeight = 0;
};

// The game's vertical squeeze: logical y to a screen line, truncated.
static int32_t screenLine(int32_t y) { return y * 937 / 1000; }

// Moves down only when the row holds something (x past the margin), so calling it twice in a row,
// or at the very start, adds no empty row.
static void newRow(Layout& layout) {
    if (layout.x > layout.margin) layout.y += layout.rowHeight + layout.spacing;
    layout.x = layout.margin;
    layout.rowHeight = 0;
}

// Clips to the canvas and records how far down drawing has reached, which later decides the height
// of the output.
static void putPixel(Layout& layout, int32_t x, int32_t y, uint8_t index) {
    if (x < 0 || y < 0 || x >= layout.width || y >= MAX_CONTACT_HEIGHT) return;
    layout.pixels[static_cast<size_t>(y * layout.width + x)] = index;
    layout.usedHeight = std::max(layout.usedHeight, y + 1);
}

// Copies an index picture enlarged; colour 0 of a keyed picture shows the background.
static void blitScaled(Layout& layout, const std::vector<uint8_t>& pixels, int32_t pictureWidth,
                       int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t keyed, int32_t scale,
                       int32_t dx, int32_t dy) {
    // Each source pixel is repeated scale times in both directions: at scale 3, output row 7 reads
    // source row sy + 2. Source coordinates are not checked here, so callers validate the
    // rectangle first.
    for (int32_t row = 0; row < h * scale; ++row) {
        for (int32_t column = 0; column < w * scale; ++column) {
            uint8_t index = pixels[static_cast<size_t>((sy + row / scale) * pictureWidth + sx + column / scale)];
            if (keyed && index == 0) continue;
            putPixel(layout, dx + column, dy + row, index);
        }
    }
}

// Draws a one-pixel border just outside the w x h box; running i from -1 to w also covers the four
// corners.
static void frameAround(Layout& layout, int32_t x, int32_t y, int32_t w, int32_t h) {
    for (int32_t i = -1; i <= w; ++i) {
        putPixel(layout, x + i, y - 1, layout.frameColour);
        putPixel(layout, x + i, y + h, layout.frameColour);
    }
    for (int32_t i = -1; i <= h; ++i) {
        putPixel(layout, x - 1, y + i, layout.frameColour);
        putPixel(layout, x + w, y + i, layout.frameColour);
    }
}

// drawText takes its colour by name, so this builds a fresh option line from the index, keeping
// the original line's file and number for messages. When several names share the index, the last
// one listed is used.
static bool label(Layout& layout, const SourceLine& line, int32_t x, int32_t y, const std::string& text,
                  uint8_t colour, int32_t scale) {
    SourceLine options = line;
    options.tokens.clear();
    std::string colourName;
    for (const NamedColour& named : colourNames) {
        if (named.index == colour) colourName = named.name;
    }
    options.tokens.push_back({"colour=" + colourName, 0});
    options.tokens.push_back({"scale=" + std::to_string(scale), 0});
    std::vector<uint8_t>& pixels = layout.pixels;
    if (!drawText(options, pixels, layout.width, MAX_CONTACT_HEIGHT, 0, x, y, text)) return false;
    // Counts 8 lines per scale step as the label's height.
    layout.usedHeight = std::max(layout.usedHeight, y + 8 * scale);
    return true;
}

// Places one picture in the flow with its label under it, starting a new row when full.
static bool placeItem(Layout& layout, const SourceLine& line, const std::vector<uint8_t>& pixels,
                      int32_t pictureWidth, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t keyed,
                      int32_t scale, const std::string& text) {
    // Fixed room under the picture: the label is drawn 3 pixels below it, clear of the frame line.
    const int32_t labelHeight = 12;
    // Wide enough for the picture or the label at 6 pixels a character: a 16-wide frame at scale 3
    // is 48, but the label "walk left" needs 54, so the item takes 54.
    int32_t itemWidth = std::max(w * scale, static_cast<int32_t>(text.size()) * 6);
    int32_t itemHeight = h * scale + labelHeight;
    // Wraps when the item would pass the right margin; an item wider than a whole row is still
    // placed at the start of a new row, and its overflow is clipped.
    if (layout.x + itemWidth > layout.width - layout.margin) newRow(layout);
    int32_t x = layout.x, y = layout.y;
    frameAround(layout, x, y, w * scale, h * scale);
    blitScaled(layout, pixels, pictureWidth, sx, sy, w, h, keyed, scale, x, y);
    if (!text.empty() && !label(layout, line, x, y + h * scale + 3, text, layout.labelColour, 1)) return false;
    layout.x += itemWidth + layout.spacing;
    layout.rowHeight = std::max(layout.rowHeight, itemHeight);
    return true;
}

// Resolves a sheet name word, reporting both a missing word and an unknown name; only sheets built
// earlier in the list of sources can be found.
static const Sheet* sheetWord(const SourceLine& line, size_t index) {
    if (index >= line.tokens.size()) {
        sourceError(line, "a sheet name is missing");
        return nullptr;
    }
    const Sheet* sheet = sheetByName(line.tokens[index].text);
    if (sheet == nullptr) sourceError(line, "no sheet is named '" + line.tokens[index].text + "'");
    return sheet;
}

// Draws a rectangle of a sheet on the made-up screen the way the game's sprite drawing does.
static void drawOnScreen(std::vector<uint8_t>& screen, const Sheet& sheet, int32_t sx, int32_t sy, int32_t w,
                         int32_t h, int32_t x, int32_t y) {
    // The game's mapping: x is doubled and y squeezed, while the source rectangle is copied 1:1.
    // Output is clipped to the 320 x 240 screen, but the source is read unchecked.
    int32_t left = x * X_SCALE, top = screenLine(y);
    for (int32_t row = 0; row < h; ++row) {
        for (int32_t column = 0; column < w; ++column) {
            int32_t px = left + column, py = top + row;
            if (px < 0 || py < 0 || px >= SCREEN_WIDTH || py >= SCREEN_HEIGHT) continue;
            uint8_t index = sheet.pixels[static_cast<size_t>((sy + row) * sheet.width + sx + column)];
            if (sheet.keyed && index == 0) continue;
            screen[static_cast<size_t>(py * SCREEN_WIDTH + px)] = index;
        }
    }
}

// r holds SX SY W H; the size must be positive and lie wholly inside the sheet, which is what
// keeps the unchecked reads of the drawing functions within the pixels.
static bool checkRectangle(const SourceLine& line, const Sheet& sheet, const int32_t* r) {
    if (r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= sheet.width && r[1] + r[3] <= sheet.height) {
        return true;
    }
    return sourceError(line, "the rectangle runs outside sheet '" + sheet.name + "'");
}

// The lines of a screen block, up to "end":
//   draw SHEET SX SY W H X Y        (X, Y logical, as the game draws)
//   row R "...................."     (a playfield row: # floor, H ladder, o egg, : grain)
//   tiles                            (draws the rows given so far, bottom row first)
//   number X Y VALUE COUNT           (digits from the numbers sheet, as the status line does)
static bool buildScreen(SourceFile& file, std::vector<uint8_t>& screen) {
    // One text per playfield row; rows never given stay empty and draw nothing, and a row given
    // twice keeps its last text.
    std::vector<std::string> rows(PLAYFIELD_ROWS);
    SourceLine line;
    // Ends at end of file without an "end" line, so the message below points at the last command
    // read.
    while (nextCommand(file, line)) {
        const std::string& command = line.tokens[0].text;
        if (command == "end") return true;
        if (command == "draw") {
            // SX SY W H, then the logical X Y where the game would draw.
            int32_t r[6];
            const Sheet* sheet = sheetWord(line, 1);
            if (sheet == nullptr) return false;
            for (size_t i = 0; i < 6; ++i) {
                if (!intWord(line, 2 + i, r[i])) return false;
            }
            if (!checkRectangle(line, *sheet, r)) return false;
            drawOnScreen(screen, *sheet, r[0], r[1], r[2], r[3], r[4], r[5]);
        } else if (command == "row") {
            int32_t row = 0;
            // Any token count other than three is rejected; the tile text is taken whether quoted
            // or not.
            if (line.tokens.size() != 3 || !intWord(line, 1, row) || row < 0 || row >= PLAYFIELD_ROWS) {
                return sourceError(line, "expected: row R \"TILES\" with R 0 to 26");
            }
            rows[static_cast<size_t>(row)] = line.tokens[2].text;
        } else if (command == "tiles") {
            const Sheet* blocks = sheetByName("blocks");
            if (blocks == nullptr) return sourceError(line, "the blocks sheet is not built yet");
            for (int32_t column = 0; column < SCREEN_WIDTH / (CELL * X_SCALE); ++column) {
                for (int32_t row = PLAYFIELD_ROWS - 1; row >= 0; --row) {
                    const std::string& text = rows[static_cast<size_t>(row)];
                    if (column >= static_cast<int32_t>(text.size())) continue;
                    // The position of the mark is the tile code: 0 empty, 1 floor, 2 ladder, 3 egg, 4 grain.
                    size_t code = std::string(".#Ho:").find(text[static_cast<size_t>(column)]);
                    if (code == std::string::npos) return sourceError(line, "tile marks are . # H o :");
                    if (code == 0) continue;
                    // The blocks sheet holds one 16 x 8 tile per code stacked from y 0: floor at
                    // 0, ladder at 8, egg at 16, grain at 24.
                    drawOnScreen(screen, *blocks, 0, static_cast<int32_t>(CELL * (code - 1)), 2 * CELL, CELL,
                                 CELL * column, PLAYFIELD_TOP + CELL * row);
                }
            }
        } else if (command == "number") {
            // X Y VALUE COUNT.
            int32_t n[4];
            for (size_t i = 0; i < 4; ++i) {
                if (!intWord(line, 1 + i, n[i])) return false;
            }
            const Sheet* numbers = sheetByName("numbers");
            if (numbers == nullptr) return sourceError(line, "the numbers sheet is not built yet");
            int32_t value = n[2];
            // Digits go rightmost first, at X + 5 * place: 307 with COUNT 4 puts 7 at X+20, 0 at
            // X+15, 3 at X+10 and a padding 0 at X+5. Digits beyond COUNT are dropped.
            for (int32_t place = n[3]; place >= 1; --place) {
                drawOnScreen(screen, *numbers, DIGIT_WIDTH * (value % 10), 0, DIGIT_WIDTH, DIGIT_HEIGHT,
                             n[0] + DIGIT_STEP * place, n[1]);
                value /= 10;
            }
        } else {
            return sourceError(line, "unknown screen command '" + command + "' (draw, row, tiles, number, end)");
        }
    }
    return sourceError(line, "the screen block has no 'end' line");
}

// Commands of the contact sheet source:
//   contact WIDTH background=NAME frame=NAME label=NAME heading=NAME scale=N
//   section "TITLE"                  (a new row with a heading)
//   frame SHEET SX SY W H "LABEL"    (one picture, enlarged by the scale)
//   whole SHEET SCALE "LABEL"        (a whole sheet at its own scale)
//   screen SCALE "LABEL" ... end     (a made-up playing screen, see buildScreen)
bool buildContactSheet(const std::string& path, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) {
    SourceFile file;
    if (!loadSource(path, file)) return false;
    SourceLine line;
    Layout layout;
    // The first command must be "contact"; it sizes and fills the canvas, and every later command
    // draws into it.
    int32_t started = 0;
    while (nextCommand(file, line)) {
        const std::string& command = line.tokens[0].text;
        if (!started) {
            if (command != "contact" || line.tokens.size() < 2) return sourceError(line, "the source starts with: contact WIDTH options");
            if (!intWord(line, 1, layout.width) || layout.width < 64 || layout.width > 4096) {
                return sourceError(line, "the width is 64 to 4096");
            }
            for (size_t i = 2; i < line.tokens.size(); ++i) {
                std::string key, value;
                if (!splitOption(line.tokens[i].text, key, value)) return sourceError(line, "expected key=value");
                if (key == "scale") {
                    if (!parseInt(value, layout.scale) || layout.scale < 1 || layout.scale > 8) {
                        return sourceError(line, "scale is 1 to 8");
                    }
                } else if (key == "background" || key == "frame" || key == "label" || key == "heading") {
                    uint8_t index = 0;
                    if (!colourByName(line, value, index)) return false;
                    if (key == "background") layout.background = index;
                    if (key == "frame") layout.frameColour = index;
                    if (key == "label") layout.labelColour = index;
                    if (key == "heading") layout.headingColour = index;
                } else {
                    return sourceError(line, "unknown option '" + key + "'");
                }
            }
            // Allocated once at width x MAX_CONTACT_HEIGHT in the background colour; colour 0 of
            // keyed pictures is skipped, so this colour shows through it.
            layout.pixels.assign(static_cast<size_t>(layout.width * MAX_CONTACT_HEIGHT), layout.background);
            layout.x = layout.margin;
            layout.y = layout.margin;
            started = 1;
        } else if (command == "section") {
            if (line.tokens.size() != 2 || !line.tokens[1].quoted) return sourceError(line, "expected: section \"TITLE\"");
            // Ends any open row; below is an extra gap before every heading except one at the very
            // top.
            newRow(layout);
            if (layout.y > layout.margin) layout.y += layout.spacing;
            if (!label(layout, line, layout.margin, layout.y, line.tokens[1].text, layout.headingColour, 2)) return false;
            // Skips past the scale-2 heading before the next row of items begins.
            layout.y += 14 + layout.spacing;
        } else if (command == "frame") {
            int32_t r[4];
            const Sheet* sheet = sheetWord(line, 1);
            if (sheet == nullptr) return false;
            for (size_t i = 0; i < 4; ++i) {
                if (!intWord(line, 2 + i, r[i])) return false;
            }
            // The word count is checked only after the four numbers parse, so a short line reports
            // the first missing number instead.
            if (line.tokens.size() != 7 || !line.tokens[6].quoted) return sourceError(line, "expected: frame SHEET SX SY W H \"LABEL\"");
            if (!checkRectangle(line, *sheet, r)) return false;
            if (!placeItem(layout, line, sheet->pixels, sheet->width, r[0], r[1], r[2], r[3], sheet->keyed,
                           layout.scale, line.tokens[6].text)) {
                return false;
            }
        } else if (command == "whole") {
            int32_t scale = 1;
            const Sheet* sheet = sheetWord(line, 1);
            if (sheet == nullptr || !intWord(line, 2, scale)) return false;
            if (line.tokens.size() != 4 || !line.tokens[3].quoted || scale < 1 || scale > 8) {
                return sourceError(line, "expected: whole SHEET SCALE \"LABEL\"");
            }
            if (!placeItem(layout, line, sheet->pixels, sheet->width, 0, 0, sheet->width, sheet->height,
                           sheet->keyed, scale, line.tokens[3].text)) {
                return false;
            }
        } else if (command == "screen") {
            int32_t scale = 1;
            if (line.tokens.size() != 3 || !intWord(line, 1, scale) || !line.tokens[2].quoted || scale < 1 || scale > 8) {
                return sourceError(line, "expected: screen SCALE \"LABEL\"");
            }
            // Each screen starts as a fresh 320 x 240 picture of index 0.
            std::vector<uint8_t> screen(static_cast<size_t>(SCREEN_WIDTH * SCREEN_HEIGHT), 0);
            SourceLine opener = line;
            // Reads its commands from the same file up to "end", so the outer loop resumes after
            // the block.
            if (!buildScreen(file, screen)) return false;
            // Passed as unkeyed, so index 0 on the made-up screen is shown as its palette colour,
            // not as the background.
            if (!placeItem(layout, opener, screen, SCREEN_WIDTH, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, scale,
                           opener.tokens[2].text)) {
                return false;
            }
        } else {
            return sourceError(line, "unknown command '" + command + "' (section, frame, whole, screen)");
        }
    }
    if (!started) {
        SourceLine at = {path, 1, {}};
        return sourceError(at, "empty contact sheet source");
    }
    width = layout.width;
    // The bottom margin is added below the lowest drawn line, capped by the canvas height.
    height = std::min(MAX_CONTACT_HEIGHT, layout.usedHeight + layout.margin);
    rgb.assign(static_cast<size_t>(width * height * 3), 0);
    // Turns each palette index into its three RGB bytes, row by row, as the PNG writer expects.
    for (int32_t i = 0; i < width * height; ++i) {
        paletteColour(layout.pixels[static_cast<size_t>(i)], rgb[static_cast<size_t>(3 * i)],
                      rgb[static_cast<size_t>(3 * i + 1)], rgb[static_cast<size_t>(3 * i + 2)]);
    }
    return true;
}
