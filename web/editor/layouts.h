// The layout module (eggrun-layouts): the game's pack reader and writer, the pack rules, the
// playability proof and the playing frame's drawing, compiled for the browser without the game's
// loop. The level editor calls it on its page to read, write, check and draw layouts, and the
// prover (prover.js) in a Web Worker, for the editor and for the game's page, to prove them.
// Answers that are more than a number come back as JSON text, valid until the next call.
#pragma once

#include <cstdint>

extern "C" {

// Opens the 8-bit screen and loads the game's sheets, for layoutsDraw. Returns 0, or 1 when
// they could not be loaded (the game's own message went to stderr).
int32_t layoutsStartDrawing();

// Reads a pack's text with the game's reader into the module's pack:
// {"name", "digest", "text" (as packText writes it), "layouts": [{"tiles": 540 digits row 0
// first, "runner": [x, y], "swans": [[c, r] x 8], "lift": c}]}, or {"fault": "line L, column
// C: ..."}.
const char* layoutsReadPack(const char* text);

// Sets the module's pack: its name and number of layouts, then each layout (tiles: 540 codes
// row 0 first; swans: 8 pairs of column and row).
void layoutsSetPack(const char* name, int32_t layoutCount);
void layoutsSetLayout(int32_t layout, const int32_t* tiles, int32_t runnerX, int32_t runnerY,
                     const int32_t* swans, int32_t liftColumn);

// One of the game's built-in layouts (from 0), as layoutsReadPack gives a layout.
const char* layoutsBuiltInLayout(int32_t layout);

// The module's pack as its file: {"text", "digest"}.
const char* layoutsWritePack();

// Every pack rule but the proof that a layout (from 0) of the module's pack breaks:
// [{"column", "row", "slot", "words"}], a cell or slot of -1 when the breach has none.
const char* layoutsCheckRules(int32_t layout);

// The playability proof of a layout whose rules hold, traced: {"seconds", "states",
// "failures": [words], "unreached": [[c, r]], "stranded": null or {"x", "y", "liftY",
// "path": [[x, y] ...]}, "hovering": null or {"x", "y"}}.
const char* layoutsProveLayout(int32_t layout);

// Every rule and the proof of a layout, as the desktop's gate checks it: [{"column", "row",
// "slot", "words", "line"}], the line as the desktop prints it for the file named.
const char* layoutsCheckLayout(int32_t layout, const char* file);

// Draws a layout of the module's pack as the playing frame shows it at the given level (which
// swan slots are used and whether the flyer is caged follow the level), and returns the screen
// as red, green, blue, opacity bytes, 320 x 240, row 0 first.
const uint8_t* layoutsDraw(int32_t layout, int32_t level);

// Where the playing frame draws a cell's tile: x, y, width, height on the screen.
const int32_t* layoutsCellPlace(int32_t column, int32_t row);

}  // extern "C"
