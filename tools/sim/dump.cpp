// Writes the game state as a JSON object that other tools read field by field.
#include "tools/sim/dump.h"

#include "actors/flyer.h"
#include "actors/lift.h"
#include "actors/runner.h"
#include "actors/swans.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "world/playfield.h"

// Each pair becomes one "name":value member with an integer value; the name is copied as it
// stands, without escaping, so it must hold no quote or backslash.
struct Field {
    const char* name;
    int32_t value;
};

// Writes {"a":1,"b":2} for two fields, a comma before each member but the first; a count of 0
// gives {}.
static void appendObject(std::string& out, const Field* fields, int count) {
    out += '{';
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        out += '"';
        out += fields[i].name;
        out += "\":";
        out += std::to_string(fields[i].value);
    }
    out += '}';
}

// N is taken from the array, so callers pass no count; the leading comma means it may only follow
// at least one member of an object still open.
template <int N>
static void appendNamed(std::string& out, const char* name, const Field (&fields)[N]) {
    out += ",\"";
    out += name;
    out += "\":";
    appendObject(out, fields, N);
}

// Builds one line with one top object: the game's counters, then the controls, held inputs,
// runner, lift and flyer as named objects, the swans as an array and the grid as a string; the
// caller adds the line end.
std::string stateLine(int32_t pass) {
    std::string out;
    const Field game[] = {
        {"pass", pass},
        {"state", gameState},
        {"level", level},
        {"lives", lives},
        {"score", score},
        {"bonus", bonus},
        {"timeLeft", timeLeft},
        {"playFrameCounter", playFrameCounter},
        {"swanFrameCounter", swanFrameCounter},
        {"flyerFrameCounter", flyerFrameCounter},
        {"masterVolume", masterVolume},
        {"loopDone", loopDone},
    };
    // The game fields always come first, so the top object has members before the appendNamed
    // calls below add their commas.
    appendObject(out, game, sizeof game / sizeof game[0]);
    // appendObject closed the object with '}'; removing it lets the named objects follow inside
    // it, as in {"pass":5,...,"loopDone":0,"controls":{...}, until the end closes it.
    out.pop_back();  // reopen the top object

    const Field controlFields[] = {
        {"left", controls.left}, {"right", controls.right}, {"up", controls.up},
        {"down", controls.down}, {"jump", controls.jump},   {"start", controls.start},
        {"quit", controls.quit}, {"previousQuit", controls.previousQuit},
    };
    appendNamed(out, "controls", controlFields);

    const Field heldFields[] = {
        {"up", heldInputs.up},         {"down", heldInputs.down},
        {"left", heldInputs.left},     {"right", heldInputs.right},
        {"upLeft", heldInputs.upLeft}, {"upRight", heldInputs.upRight},
        {"downLeft", heldInputs.downLeft}, {"downRight", heldInputs.downRight},
        {"start", heldInputs.start},   {"quit", heldInputs.quit},
    };
    appendNamed(out, "held", heldFields);

    const Field runnerFields[] = {
        {"x", runner.x},           {"y", runner.y},
        {"vx", runner.vx},         {"arcCounter", runner.arcCounter},
        {"facing", runner.facing}, {"animFrame", runner.animFrame},
        {"onLadder", runner.onLadder}, {"airborne", runner.airborne},
        {"shortHop", runner.shortHop}, {"onLift", runner.onLift},
        {"nudge", runner.nudge},   {"ladderJump", runner.ladderJump},
        {"bounceTimer", runner.bounceTimer},
    };
    appendNamed(out, "runner", runnerFields);

    const Field liftFields[] = {{"column", lift.column}, {"y", lift.y}, {"y2", lift.y2}};
    appendNamed(out, "lift", liftFields);

    const Field flyerFields[] = {
        {"caged", flyer.caged}, {"facing", flyer.facing}, {"x", flyer.x}, {"y", flyer.y},
        {"animCounter", flyer.animCounter}, {"vx", flyer.vx}, {"vy", flyer.vy},
    };
    appendNamed(out, "flyer", flyerFields);

    // One object per slot in slot order, all SWAN_SLOTS of them, so a reader finds slot i at index
    // i.
    out += ",\"swans\":[";
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        const Swan& swan = swans[slot];
        const Field swanFields[] = {
            {"x", swan.x}, {"y", swan.y}, {"direction", swan.direction},
            {"eatCounter", swan.eatCounter}, {"animFrame", swan.animFrame},
        };
        if (slot > 0) out += ',';
        appendObject(out, swanFields, sizeof swanFields / sizeof swanFields[0]);
    }
    out += ']';

    // Row by row: the string holds PLAYFIELD_ROWS times PLAYFIELD_COLUMNS digits, and the cell at
    // (column, row) is at index row * PLAYFIELD_COLUMNS + column.
    out += ",\"grid\":\"";
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            // The grid holds codes 0 to 4 only; a digit per cell keeps the line readable.
            out += static_cast<char>('0' + tileAt(column, row));
        }
    }
    // Closes the grid string and the top object reopened earlier.
    out += "\"}";
    return out;
}
