// The layout module's calls: the pack the page works on, read, written, checked, proven and
// drawn by the game's own code.
#include "web/editor/layouts.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/layout_check.h"
#include "checker/pack_rules.h"
#include "checker/play_proof.h"
#include "checker/reach_search.h"
#include "draw/frame.h"
#include "shell/assets.h"
#include "shell/game.h"
#include "shell/platform.h"
#include "world/levels.h"
#include "world/pack.h"
#include "world/reset.h"

// The pack the page works on, and the tables the drawing puts in play (they must stay where
// they are while in play).
static Pack workPack;
static LayoutTables drawnTables;
// Every call that returns text builds it here and hands out its c_str(), so the pointer from one
// call is spoiled by the next call that returns text.
static std::string answer;

// Number of ints in the flat swans array that layoutsSetLayout reads: each slot takes a column
// then a row, found at i / 2 and i % 2.
static const int32_t SWAN_PAIRS = SWAN_SLOTS * 2;
// The records the proof sets room aside for: in a page that room is memory taken at once.
static const int32_t PAGE_SEARCH_ROOM = 1 << 14;

// ---- JSON ----

static std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

static std::string number(int64_t value) { return std::to_string(value); }

static std::string pair(int32_t a, int32_t b) { return "[" + number(a) + "," + number(b) + "]"; }

// The "line" field is added only when a file name is given, so layoutsCheckRules, which passes
// null, gives breaches without one.
static std::string breachJson(const PackBreach& breach, const char* file) {
    std::string out = "{\"column\":" + number(breach.column) + ",\"row\":" + number(breach.row) +
                      ",\"slot\":" + number(breach.slot) + ",\"words\":" + quoted(breach.words);
    if (file != nullptr) out += ",\"line\":" + quoted(breachLine(file, breach));
    return out + "}";
}

// Builds the array in the shared answer string and returns that string's pointer.
static const char* breachesJson(const std::vector<PackBreach>& breaches, const char* file) {
    answer = "[";
    for (size_t i = 0; i < breaches.size(); ++i) {
        if (i > 0) answer += ",";
        answer += breachJson(breaches[i], file);
    }
    answer += "]";
    return answer.c_str();
}

static std::string layoutJson(const PackLayout& layout) {
    std::string tiles;
    // Each tile code becomes one character, '0' + code (code 3 gives '3'), taken row by row and
    // column by column within a row.
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) tiles += char('0' + layout.tiles[row][column]);
    }
    std::string swans = "[";
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        if (slot > 0) swans += ",";
        swans += pair(layout.swanStart[slot][0], layout.swanStart[slot][1]);
    }
    swans += "]";
    return "{\"tiles\":" + quoted(tiles) + ",\"runner\":" + pair(layout.runnerStart[0], layout.runnerStart[1]) +
           ",\"swans\":" + swans + ",\"lift\":" + number(layout.liftColumn) + "}";
}

// The place of a runner record, as the page marks it.
static std::string placeJson(const Runner& state) {
    // The closing brace is left off so the caller can add more fields (liftY and path for a
    // stranded runner) or close the object at once (hovering).
    return "{\"x\":" + number(state.x) + ",\"y\":" + number(state.y) + ",\"airborne\":" + number(state.airborne) +
           ",\"onLadder\":" + number(state.onLadder);
}

// ---- The calls ----

extern "C" {

EMSCRIPTEN_KEEPALIVE int32_t layoutsStartDrawing() {
    // The dummy video driver lets startUp open its screen and load sheets with no window. Any
    // nonzero result from startUp is turned into 1.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    StartupOptions options = {"", 0};
    return startUp(options) == 0 ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE const char* layoutsReadPack(const char* text) {
    std::string fault;
    Pack read;
    // The pack is read into a local first, so a fault leaves workPack as it was.
    if (!readPack(text, read, fault)) {
        answer = "{\"fault\":" + quoted(fault) + "}";
        return answer.c_str();
    }
    // On success the whole work pack is replaced, and the reply gives back the text as packText
    // writes it, which can differ from the text passed in.
    workPack = read;
    answer = "{\"name\":" + quoted(workPack.name) + ",\"digest\":" + quoted(packDigest(workPack)) +
             ",\"text\":" + quoted(packText(workPack)) + ",\"layouts\":[";
    for (int32_t layout = 0; layout < workPack.layoutCount; ++layout) {
        if (layout > 0) answer += ",";
        answer += layoutJson(workPack.layouts[layout]);
    }
    answer += "]}";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void layoutsSetPack(const char* name, int32_t layoutCount) {
    workPack.name = name;
    // Clamps the count to 1..PACK_MOST_LAYOUTS, so 0 becomes 1. Layouts past the count keep
    // whatever they held before.
    workPack.layoutCount = layoutCount < 1 ? 1 : layoutCount > PACK_MOST_LAYOUTS ? PACK_MOST_LAYOUTS : layoutCount;
}

EMSCRIPTEN_KEEPALIVE void layoutsSetLayout(int32_t layout, const int32_t* tiles, int32_t runnerX, int32_t runnerY,
                                          const int32_t* swans, int32_t liftColumn) {
    // An out of range index is ignored. The tiles array must hold PLAYFIELD_ROWS *
    // PLAYFIELD_COLUMNS ints and swans must hold SWAN_PAIRS ints; neither size is checked.
    if (layout < 0 || layout >= PACK_MOST_LAYOUTS) return;
    PackLayout& into = workPack.layouts[layout];
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            // The flat index is row * PLAYFIELD_COLUMNS + column, so row 2, column 5 is at 2 *
            // PLAYFIELD_COLUMNS + 5.
            into.tiles[row][column] = tiles[row * PLAYFIELD_COLUMNS + column];
        }
    }
    into.runnerStart[0] = runnerX;
    into.runnerStart[1] = runnerY;
    for (int32_t i = 0; i < SWAN_PAIRS; ++i) into.swanStart[i / 2][i % 2] = swans[i];
    into.liftColumn = liftColumn;
}

EMSCRIPTEN_KEEPALIVE const char* layoutsBuiltInLayout(int32_t layout) {
    static Pack builtIn;
    // The built-in pack is filled on the first call, which is detected by a layout count of 0. An
    // index out of range falls back to layout 0.
    if (builtIn.layoutCount == 0) builtInPack(builtIn, "eggrun");
    answer = layoutJson(builtIn.layouts[layout < 0 || layout >= builtIn.layoutCount ? 0 : layout]);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* layoutsWritePack() {
    answer = "{\"text\":" + quoted(packText(workPack)) + ",\"digest\":" + quoted(packDigest(workPack)) + "}";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* layoutsCheckRules(int32_t layout) {
    std::vector<PackBreach> breaches;
    // The page counts layouts from 0, and the checker is given layout + 1. CHECK_TABLES leaves out
    // the play proof, which layoutsCheckLayout adds with CHECK_PLAY.
    checkPackLayout(layout + 1, packLayoutTables(workPack, layout), CHECK_TABLES, breaches);
    return breachesJson(breaches, nullptr);
}

EMSCRIPTEN_KEEPALIVE const char* layoutsCheckLayout(int32_t layout, const char* file) {
    std::vector<PackBreach> breaches;
    // The search room is set before each search so the proof sets aside only PAGE_SEARCH_ROOM
    // records.
    setSearchRoom(PAGE_SEARCH_ROOM);
    checkPackLayout(layout + 1, packLayoutTables(workPack, layout), CHECK_PLAY, breaches);
    return breachesJson(breaches, file);
}

EMSCRIPTEN_KEEPALIVE const char* layoutsProveLayout(int32_t layout) {
    PlayProof proof;
    setSearchRoom(PAGE_SEARCH_ROOM);
    provePlayableWithTrace(layout + 1, packLayoutTables(workPack, layout), proof);
    answer = "{\"seconds\":" + std::to_string(proof.seconds) + ",\"states\":" + number(proof.states) +
             ",\"failures\":[";
    for (size_t i = 0; i < proof.failures.size(); ++i) {
        // The proof's lines begin "layout N: "; the page knows the layout.
        const std::string& line = proof.failures[i];
        // Text up to the first ": " is dropped. A line without one is passed on whole.
        size_t colon = line.find(": ");
        answer += (i > 0 ? "," : "") + quoted(colon == std::string::npos ? line : line.substr(colon + 2));
    }
    answer += "],\"unreached\":[";
    for (size_t i = 0; i < proof.unreached.size(); ++i) {
        answer += (i > 0 ? "," : "") + pair(proof.unreached[i].column, proof.unreached[i].row);
    }
    answer += "],\"stranded\":";
    if (proof.hasStranded) {
        answer += placeJson(proof.stranded) + ",\"liftY\":" + number(proof.strandedLiftY) + ",\"path\":[";
        for (size_t i = 0; i < proof.strandedPath.size(); ++i) {
            const Runner& step = proof.strandedPath[i];
            // Each step of the path is written as an array of [x, y, airborne, onLadder].
            answer += (i > 0 ? "," : "") + std::string("[") + number(step.x) + "," + number(step.y) + "," +
                      number(step.airborne) + "," + number(step.onLadder) + "]";
        }
        answer += "]}";
    } else {
        answer += "null";
    }
    // The hovering place object is closed right away with "}" because it takes no extra fields.
    answer += ",\"hovering\":" + (proof.hasHoveringRunner ? placeJson(proof.hoveringRunner) + "}" : std::string("null"));
    answer += "}";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* layoutsDraw(int32_t layout, int32_t drawnLevel) {
    // A static buffer is returned and refilled by each draw. When there is no screen or the layout
    // is out of range, it is returned untouched, holding the last picture or zeros.
    static uint8_t colours[SCREEN_WIDTH * SCREEN_HEIGHT * 4];
    SDL_Surface* screen = assets.screen;
    if (screen == nullptr || layout < 0 || layout >= workPack.layoutCount) return colours;
    drawnTables = packLayoutTables(workPack, layout);
    // Putting the tables in play and starting a new game at drawnLevel replaces the module's game
    // state on every draw, so the frame shows the layout as a fresh level would start.
    playLayouts(&drawnTables, 1);
    startNewGame(drawnLevel);
    resetLevel();
    drawPlayingFrame();
    // The screen is 8-bit: each pixel byte is an index into the palette. Rows are reached through
    // the pitch, since a row may be wider than SCREEN_WIDTH bytes. Opacity is always 0xFF.
    const SDL_Color* palette = screen->format->palette->colors;
    SDL_LockSurface(screen);
    for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        for (int32_t x = 0; x < SCREEN_WIDTH; ++x) {
            uint8_t* out = colours + (y * SCREEN_WIDTH + x) * 4;
            const SDL_Color& colour = palette[row[x]];
            out[0] = colour.r;
            out[1] = colour.g;
            out[2] = colour.b;
            out[3] = 0xFF;
        }
    }
    SDL_UnlockSurface(screen);
    return colours;
}

EMSCRIPTEN_KEEPALIVE const int32_t* layoutsCellPlace(int32_t column, int32_t row) {
    // A static array that the next call overwrites.
    static int32_t place[4];
    tileScreenPlace(column, row, place[0], place[1], place[2], place[3]);
    return place;
}

}  // extern "C"
