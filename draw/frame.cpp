// The playing frame and the status line, drawn whole every frame.
#include "draw/frame.h"

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/present.h"
#include "shell/game.h"
#include "world/playfield.h"

static const int32_t DIGIT_WIDTH = 10;   // sheet pixels
static const int32_t DIGIT_HEIGHT = 9;
static const int32_t DIGIT_SPACING = 5;  // logical units
static const int32_t PLAYFIELD_TOP = 32; // logical y of row 0
static const int32_t TILE_WIDTH = 16;
static const int32_t TILE_HEIGHT = 8;

struct SheetPiece {
    int32_t sourceX, sourceY, width, height;  // in the sheet
    int32_t x, y;                              // logical place
};

static const SheetPiece STATUS_STRIPS[] = {
    {0, 0, 320, 10, 0, 0},    // behind the score
    {0, 16, 320, 10, 0, 16},  // behind level, bonus and time
};
static const int32_t STATUS_STRIP_COUNT = sizeof STATUS_STRIPS / sizeof STATUS_STRIPS[0];

// The cage picture in five strips; where a strip lands on the last line of the one before,
// the later strip covers it.
static const SheetPiece CAGE_STRIPS[] = {
    {0, 18, 48, 16, 0, 28},
    {0, 34, 48, 8, 0, 44},
    {0, 42, 48, 8, 0, 52},
    {0, 50, 48, 8, 0, 60},
    {0, 58, 48, 8, 0, 68},
};
static const int32_t CAGE_STRIP_COUNT = sizeof CAGE_STRIPS / sizeof CAGE_STRIPS[0];

static const SheetPiece LIFE_ICON = {48, 19, 8, 2, 27, 11};
static const int32_t LIFE_ICON_SPACING = 4;

static void drawPiece(SDL_Surface* sheet, const SheetPiece& piece) {
    drawSprite(sheet, assets.screen, piece.sourceX, piece.sourceY, piece.x, piece.y, piece.width,
               piece.height);
}

void drawNumber(int32_t x, int32_t y, int32_t value, int32_t count) {
    for (int32_t place = count; place > 0; --place) {
        int32_t digit = value % 10;
        drawSprite(assets.numbersSheet, assets.screen, DIGIT_WIDTH * digit, 0,
                   x + DIGIT_SPACING * place, y, DIGIT_WIDTH, DIGIT_HEIGHT);
        value /= 10;
    }
}

void drawLives() {
    for (int32_t i = 0; i < lives - 1; ++i) {
        drawSprite(assets.numbersSheet, assets.screen, LIFE_ICON.sourceX, LIFE_ICON.sourceY,
                   LIFE_ICON.x + LIFE_ICON_SPACING * i, LIFE_ICON.y, LIFE_ICON.width,
                   LIFE_ICON.height);
    }
}

void drawStatusStrips() {
    for (int32_t i = 0; i < STATUS_STRIP_COUNT; ++i) drawPiece(assets.frontendSheet, STATUS_STRIPS[i]);
}

void drawStatusValues() {
    drawNumber(23, 0, score, 6);
    drawNumber(22, 16, 1, 1);
    drawNumber(59, 16, level + 1, 2);
    drawNumber(97, 16, bonus, 4);
    drawNumber(140, 16, timeLeft, 3);
    drawLives();
}

void drawCage() {
    for (int32_t i = 0; i < CAGE_STRIP_COUNT; ++i) drawPiece(assets.numbersSheet, CAGE_STRIPS[i]);
}

// The logical place of a cell's tile picture.
static int32_t tileX(int32_t column) { return CELL_SIZE * column; }
static int32_t tileY(int32_t row) { return PLAYFIELD_TOP + CELL_SIZE * row; }

// Column by column, bottom row first: where two rows share a screen line, the upper row's
// picture covers the top line of the row below.
static void drawTiles() {
    for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
        for (int32_t row = PLAYFIELD_ROWS - 1; row >= 0; --row) {
            int32_t code = playfield.cells[column * PLAYFIELD_ROWS + row];
            if (code > TILE_EMPTY) {
                drawSprite(assets.blocksSheet, assets.screen, 0, TILE_HEIGHT * code - TILE_HEIGHT,
                           tileX(column), tileY(row), TILE_WIDTH, TILE_HEIGHT);
            }
        }
    }
}

void tileScreenPlace(int32_t column, int32_t row, int32_t& x, int32_t& y, int32_t& width,
                     int32_t& height) {
    x = screenColumn(tileX(column));
    y = screenLine(tileY(row));
    width = TILE_WIDTH;
    height = TILE_HEIGHT;
}

void drawPlayingFrame() {
    SDL_FillRect(assets.screen, NULL, 0);
    drawStatusStrips();
    drawCage();
    drawStatusValues();
    drawTiles();
    drawLift();
    drawSwans();
    drawFlyer();
    drawRunner();
    presentScreen();
}

void drawTallyFrame() {
    drawStatusStrips();
    drawStatusValues();
    presentScreen();
}
