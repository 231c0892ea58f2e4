// The desktop's words over the shown screen, in a small capital font of its own.
#include "desktop/overlay.h"

#include <cctype>

#include "shell/platform.h"

// Each glyph is 5 pixels wide and 7 high; each row a 5-bit number, its leftmost pixel the
// highest bit.
static const int32_t GLYPH_WIDTH = 5;
static const int32_t GLYPH_HEIGHT = 7;

// A character of the font and its rows of pixels; glyphFor finds the glyph by its letter.
struct Glyph {
    char letter;
    uint8_t rows[GLYPH_HEIGHT];
};

// glyphFor searches this table from the top and upper-cases first, so lower-case text is drawn
// with these capitals. The ' ' entry gives spaces an empty cell rather than the '?' fallback.
static const Glyph FONT[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

// Kept on each side of the panel's widest line and above and below its lines: a panel 60 pixels
// wide inside is 72 wide with its box.
static const int32_t PANEL_MARGIN = 6;  // screen pixels between the box's edge and its words
// Screen pixels between the label's strip and the screen's top and right edges.
static const int32_t LABEL_MARGIN = 2;
static const uint8_t TEXT_RED = 255, TEXT_GREEN = 255, TEXT_BLUE = 255;
static const uint8_t SHADE = 0;  // the box behind the words

// Copies kept by the setters until replaced and read by drawOverlay on each present; all three
// empty means nothing is drawn.
static std::string label;
static std::vector<std::string> panel;
static std::string foot;

void setOverlayLabel(const std::string& text) { label = text; }
void setOverlayPanel(const std::vector<std::string>& lines) { panel = lines; }
void setOverlayFoot(const std::string& text) { foot = text; }
const std::string& overlayLabel() { return label; }
const std::vector<std::string>& overlayPanel() { return panel; }
const std::string& overlayFoot() { return foot; }

// Characters the font lacks, such as accented letters, are drawn as '?'. The cast to unsigned char
// keeps std::toupper defined for chars with the high bit set.
static const Glyph& glyphFor(char letter) {
    char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const Glyph& glyph : FONT) {
        if (glyph.letter == wanted) return glyph;
    }
    for (const Glyph& glyph : FONT) {
        if (glyph.letter == '?') return glyph;
    }
    return FONT[0];
}

// Where the screen lies on the display and how large.
struct Placement {
    // The display and the screen's enlargement on it, passed to every drawing helper so that they
    // work in screen pixels.
    SDL_Surface* display;
    int32_t scale, left, top;
};

// A rectangle given in screen pixels, filled on the display.
static void fillScreenRect(const Placement& at, int32_t x, int32_t y, int32_t width, int32_t height, Uint32 colour) {
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(at.left + x * at.scale);
    rect.y = static_cast<Sint16>(at.top + y * at.scale);
    rect.w = static_cast<Uint16>(width * at.scale);
    rect.h = static_cast<Uint16>(height * at.scale);
    SDL_FillRect(at.display, &rect, colour);
}

// Each character takes a 6-pixel cell (OVERLAY_CELL_WIDTH) while its glyph is 5 wide, so one blank
// column separates letters. Each lit pixel is one scale x scale square.
static void drawText(const Placement& at, int32_t x, int32_t y, const std::string& text, Uint32 colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = glyphFor(text[i]);
        int32_t cellX = x + static_cast<int32_t>(i) * OVERLAY_CELL_WIDTH;
        for (int32_t row = 0; row < GLYPH_HEIGHT; ++row) {
            for (int32_t column = 0; column < GLYPH_WIDTH; ++column) {
                // Column 0 tests bit 4 (16) and column 4 tests bit 0, so bits are read left to
                // right.
                if (glyph.rows[row] & (1 << (GLYPH_WIDTH - 1 - column))) {
                    fillScreenRect(at, cellX + column, y + row, 1, 1, colour);
                }
            }
        }
    }
}

// Every character counts a whole cell, including the blank column after the last one.
static int32_t textWidth(const std::string& text) { return static_cast<int32_t>(text.size()) * OVERLAY_CELL_WIDTH; }

// A line of words on a dark strip of its own, so it reads over any picture.
static void drawShadedLine(const Placement& at, int32_t x, int32_t y, const std::string& text, Uint32 ink,
                           Uint32 shade) {
    // The strip starts one pixel left of and above the words, so a 6-letter line (36 wide) gets a
    // strip 37 wide. Its 9 rows cover the 7 glyph rows with one row above and one below.
    fillScreenRect(at, x - 1, y - 1, textWidth(text) + 1, OVERLAY_CELL_HEIGHT, shade);
    drawText(at, x, y, text, ink);
}

void drawOverlay(SDL_Surface* display, int32_t scale, int32_t left, int32_t top) {
    if (label.empty() && panel.empty() && foot.empty()) return;
    Placement at = {display, scale, left, top};
    // Both colours are mapped against the display passed in, so they match its pixel format on
    // each call.
    Uint32 ink = SDL_MapRGB(display->format, TEXT_RED, TEXT_GREEN, TEXT_BLUE);
    Uint32 shade = SDL_MapRGB(display->format, SHADE, SHADE, SHADE);
    if (!label.empty()) {
        // The label is aligned to the right: a 5-letter label is 30 wide and starts at 320 - 2 -
        // 30 = 288.
        drawShadedLine(at, SCREEN_WIDTH - LABEL_MARGIN - textWidth(label), LABEL_MARGIN, label, ink, shade);
    }
    if (!foot.empty()) {
        // The foot is centred on the bottom row of cells: y is 240 - 9 = 231, so its strip runs
        // from 230 to 238.
        drawShadedLine(at, (SCREEN_WIDTH - textWidth(foot)) / 2, SCREEN_HEIGHT - OVERLAY_CELL_HEIGHT, foot, ink,
                       shade);
    }
    // The label and the foot are drawn before the panel, so a panel reaching the same place covers
    // them.
    if (panel.empty()) return;
    int32_t widest = 0;
    for (const std::string& line : panel) {
        if (textWidth(line) > widest) widest = textWidth(line);
    }
    // Three lines whose widest has 10 characters give a box 72 by 39, placed at 124, 100 (the
    // halves are rounded down).
    int32_t width = widest + 2 * PANEL_MARGIN;
    int32_t height = static_cast<int32_t>(panel.size()) * OVERLAY_CELL_HEIGHT + 2 * PANEL_MARGIN;
    int32_t x = (SCREEN_WIDTH - width) / 2;
    int32_t y = (SCREEN_HEIGHT - height) / 2;
    fillScreenRect(at, x, y, width, height, shade);
    // The lines need no strips of their own: the box behind them is already the shade.
    for (size_t i = 0; i < panel.size(); ++i) {
        drawText(at, x + PANEL_MARGIN, y + PANEL_MARGIN + static_cast<int32_t>(i) * OVERLAY_CELL_HEIGHT, panel[i], ink);
    }
}
