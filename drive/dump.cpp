// Writes the game state as a JSON object that other tools read field by field. The names and
// their order come from the game's own field lists.
#include "drive/dump.h"

#include "files/whole_number.h"
#include "shell/save.h"
#include "world/playfield.h"

static void appendValue(std::string& out, const char* name, int32_t value) {
    out += '"';
    out += name;
    out += "\":";
    out += wholeNumberText(value);
}

// One record as an object of its named fields.
template <typename Record, int N>
static void appendRecord(std::string& out, const Record& record, const NamedField<Record> (&fields)[N]) {
    out += '{';
    for (int i = 0; i < N; ++i) {
        if (i > 0) out += ',';
        appendValue(out, fields[i].name, record.*fields[i].member);
    }
    out += '}';
}

template <typename Record, int N>
static void appendNamed(std::string& out, const char* name, const Record& record, const NamedField<Record> (&fields)[N]) {
    out += ",\"";
    out += name;
    out += "\":";
    appendRecord(out, record, fields);
}

std::string stateLine(int32_t pass) {
    std::string out = "{";
    appendValue(out, "pass", pass);
    // The game's counters, named in the table of the saved variables.
    for (int32_t i = 0; i < SAVED_VARIABLE_COUNT; ++i) {
        const SavedVariable& variable = SAVED_VARIABLES[i];
        if (variable.dumpName == NULL) continue;
        out += ',';
        appendValue(out, variable.dumpName, *static_cast<const int32_t*>(variable.game));
    }
    appendNamed(out, "controls", controls, CONTROLS_FIELDS);
    appendNamed(out, "held", heldInputs, HELD_FIELDS);
    appendNamed(out, "runner", runner, RUNNER_FIELDS);
    appendNamed(out, "lift", lift, LIFT_FIELDS);
    appendNamed(out, "flyer", flyer, FLYER_FIELDS);

    out += ",\"swans\":[";
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        if (slot > 0) out += ',';
        appendRecord(out, swans[slot], SWAN_FIELDS);
    }
    out += ']';

    out += ",\"grid\":\"";
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
            // The grid holds codes 0 to 4 only; a digit per cell keeps the line readable.
            out += static_cast<char>('0' + tileAt(column, row));
        }
    }
    out += "\"}";
    return out;
}
