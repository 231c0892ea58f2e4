// The pack file's reader and writer, and the pack in play.
#include "world/pack.h"

#include <climits>
#include <cstdio>

#include "files/read_file.h"
#include "files/whole_number.h"

// The lift column counts from 1, so the rightmost column it may name is PLAYFIELD_COLUMNS itself,
// 20; 0 stays for no lift.
static const int32_t LIFT_MOST_COLUMN = PLAYFIELD_COLUMNS;
// Code points below this are C0 control characters, refused in a name along with DELETE_CHARACTER
// and the C1 range.
static const int32_t FIRST_PRINTABLE = 0x20;
static const int32_t DELETE_CHARACTER = 0x7f;
// The C1 control characters, U+0080 to U+009F.
static const int32_t FIRST_C1 = 0x80;
static const int32_t LAST_C1 = 0x9f;

// One line of the file as the reader sees it: its number, its text without the line end, and
// where the comment begins (the text's size when there is none).
struct PackLine {
    int32_t number;
    std::string text;
    // The comment's '#' and any spaces or tabs just before it lie at or past end, so every parser
    // stops at end and never sees them.
    size_t end;
};

// The reader's place in the file.
struct PackReader {
    const std::string* text;
    size_t at;          // the first byte of the next line
    int32_t number;     // the line last read
    // Stays empty until the first failure; readPack copies it out whether or not reading
    // succeeded.
    std::string fault;
};

// The column of a byte of the line, counted in characters from 1.
static int32_t columnOf(const PackLine& line, size_t byte) {
    // The column is 1 plus the count of UTF-8 lead bytes before the byte: in "é1", the '1' at byte
    // 2 follows one lead byte (0xC3) and one continuation (0xA9), giving column 2.
    int32_t column = 1;
    for (size_t i = 0; i < byte && i < line.text.size(); ++i) {
        // Continuation bytes of a UTF-8 character add no column.
        if ((static_cast<unsigned char>(line.text[i]) & 0xc0) != 0x80) ++column;
    }
    return column;
}

// Always returns 0, so a reader can return fail(...) directly and the 0 runs up through every
// caller unchanged.
static int32_t fail(PackReader& reader, const PackLine& line, size_t byte, const std::string& what) {
    reader.fault = "line " + wholeNumberText(line.number) + ", column " + wholeNumberText(columnOf(line, byte)) + ": " + what;
    return 0;
}

static int32_t failAtEnd(PackReader& reader, const std::string& what) {
    reader.fault = "line " + wholeNumberText(reader.number + 1) + ": " + what;
    return 0;
}

// The next line that holds anything but a comment and spaces: 1, or 0 at the end of the text.
static int32_t nextLine(PackReader& reader, PackLine& line) {
    const std::string& text = *reader.text;
    while (reader.at < text.size()) {
        // A last line with no newline ends at the text's end, and at becomes the size so the loop
        // stops.
        size_t newline = text.find('\n', reader.at);
        size_t stop = newline == std::string::npos ? text.size() : newline;
        line.text = text.substr(reader.at, stop - reader.at);
        reader.at = newline == std::string::npos ? text.size() : newline + 1;
        line.number = ++reader.number;
        // Dropping one trailing '\r' lets CRLF files read as LF; a '\r' elsewhere stays in the
        // text.
        if (!line.text.empty() && line.text[line.text.size() - 1] == '\r') line.text.erase(line.text.size() - 1);
        line.end = line.text.find('#');
        if (line.end == std::string::npos) line.end = line.text.size();
        while (line.end > 0 && (line.text[line.end - 1] == ' ' || line.text[line.end - 1] == '\t')) --line.end;
        size_t first = line.text.find_first_not_of(" \t");
        // A line of spaces, or of spaces and a comment, is numbered but skipped; `first < end`
        // rejects "   # note", where end trims back to 0.
        if (first != std::string::npos && first < line.end) return 1;
    }
    return 0;
}

// The words of a line before its comment, with the byte each starts at.
struct Word {
    std::string text;
    size_t at;
};

// Returns how many words the line holds even past most, while storing only the first most;
// expectStatement relies on that full count to report extra words.
static int32_t splitWords(const PackLine& line, Word* words, int32_t most) {
    int32_t count = 0;
    size_t at = 0;
    while (at < line.end) {
        while (at < line.end && (line.text[at] == ' ' || line.text[at] == '\t')) ++at;
        if (at >= line.end) break;
        size_t start = at;
        while (at < line.end && line.text[at] != ' ' && line.text[at] != '\t') ++at;
        if (count < most) {
            words[count].text = line.text.substr(start, at - start);
            words[count].at = start;
        }
        ++count;
    }
    return count;
}

static std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The line must be the keyword followed by exactly `values` words.
static int32_t expectStatement(PackReader& reader, const PackLine& line, const char* keyword, int32_t values,
                               const char* form, Word* words) {
    // Sized for the longest statement, swans: the keyword, eight slots and one more word so the
    // first unexpected word is stored for the message.
    const int32_t most = 1 + SWAN_SLOTS + 1;
    int32_t count = splitWords(line, words, most);
    // nextLine only hands over lines with some text before the comment, so words[0] always holds a
    // word here.
    if (words[0].text != keyword) return fail(reader, line, words[0].at, "expected " + quoted(form));
    if (count < 1 + values) {
        return fail(reader, line, line.end, std::string(keyword) + " needs " + wholeNumberText(values) + " values: " +
                                                quoted(form));
    }
    // With count above 1 + values, words[1 + values] is within most for every statement, so its
    // text and place are stored.
    if (count > 1 + values) {
        return fail(reader, line, words[1 + values].at, "unexpected " + quoted(words[1 + values].text) + " after " +
                                                            quoted(form));
    }
    return 1;
}

// The name: 1 to 40 characters of valid UTF-8, none of them a control character.
static int32_t readName(PackReader& reader, const PackLine& line, size_t start, std::string& name) {
    int32_t characters = 0;
    size_t at = start;
    while (at < line.end) {
        unsigned char lead = static_cast<unsigned char>(line.text[at]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx
        // 4; a stray continuation byte or 11111xxx gives 0 and fails. A sequence cut short by the
        // comment or the line end fails as well.
        int32_t length = lead < 0x80 ? 1 : (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 0;
        if (length == 0 || at + length > line.end) return fail(reader, line, at, "the pack's name is not UTF-8 text");
        // The mask keeps the lead byte's payload bits: for length 2 it is 0xff >> 3 = 0x1f, so
        // lead 0xC3 keeps 0x03, and continuation 0xA9 then makes 0x03 << 6 | 0x29 = 0xE9.
        int32_t code = length == 1 ? lead : lead & (0xff >> (length + 1));
        for (int32_t i = 1; i < length; ++i) {
            unsigned char next = static_cast<unsigned char>(line.text[at + i]);
            if ((next & 0xc0) != 0x80) return fail(reader, line, at, "the pack's name is not UTF-8 text");
            code = code << 6 | (next & 0x3f);
        }
        if (code < FIRST_PRINTABLE || code == DELETE_CHARACTER || (code >= FIRST_C1 && code <= LAST_C1)) {
            return fail(reader, line, at, "the pack's name holds a control character");
        }
        ++characters;
        at += length;
    }
    // The limit counts characters, not bytes: forty two-byte characters make 80 bytes and still
    // pass. The lower bound holds because the caller starts the name at a non-blank byte before
    // end.
    if (characters > PACK_NAME_MOST_CHARACTERS) {
        return fail(reader, line, start, "the pack's name has " + wholeNumberText(characters) + " characters; it may have 1 to " +
                                             wholeNumberText(PACK_NAME_MOST_CHARACTERS));
    }
    // Inner spaces stay in the name; spaces before the comment were already trimmed off by end.
    name = line.text.substr(start, line.end - start);
    return 1;
}

static int32_t readNameLine(PackReader& reader, Pack& pack) {
    PackLine line;
    if (!nextLine(reader, line)) return failAtEnd(reader, "expected " + quoted("pack NAME") + ", the file holds nothing");
    size_t first = line.text.find_first_not_of(" \t");
    // "pack" must stand as a whole word: "packs" fails because the byte after the four letters is
    // neither a space, a tab nor the comment's end.
    size_t after = first + 4;
    if (line.text.compare(first, 4, "pack") != 0 || (after < line.end && line.text[after] != ' ' && line.text[after] != '\t')) {
        return fail(reader, line, first, "expected " + quoted("pack NAME") + " first");
    }
    size_t start = line.text.find_first_not_of(" \t", after);
    if (start == std::string::npos || start >= line.end) {
        return fail(reader, line, line.end, "the pack needs a name of 1 to " + wholeNumberText(PACK_NAME_MOST_CHARACTERS) +
                                                " characters");
    }
    return readName(reader, line, start, pack.name);
}

static int32_t readNumber(PackReader& reader, const PackLine& line, const Word& word, int32_t low, int32_t high,
                          const std::string& what, int32_t& value) {
    // Only the range is checked here; a runner or swan start is not compared with the playfield's
    // size.
    if (readWholeNumber(word.text, low, high, value)) return 1;
    return fail(reader, line, word.at, what + " must be a whole number from " + wholeNumberText(low) + " to " +
                                           wholeNumberText(high) + ", not " + quoted(word.text));
}

static int32_t readRunner(PackReader& reader, const PackLine& line, PackLayout& layout) {
    Word words[1 + SWAN_SLOTS + 1];
    if (!expectStatement(reader, line, "runner", 2, "runner X Y", words)) return 0;
    return readNumber(reader, line, words[1], 0, INT_MAX, "the runner's x", layout.runnerStart[0]) &&
           readNumber(reader, line, words[2], 0, INT_MAX, "the runner's y", layout.runnerStart[1]);
}

static int32_t readSwans(PackReader& reader, const PackLine& line, PackLayout& layout) {
    Word words[1 + SWAN_SLOTS + 1];
    if (!expectStatement(reader, line, "swans", SWAN_SLOTS, "swans C,R C,R C,R C,R C,R C,R C,R C,R", words)) return 0;
    for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
        const Word& word = words[1 + slot];
        size_t comma = word.text.find(',');
        // A slot with no comma names slot numbers from 0, as the fault's columns point at the slot
        // word itself.
        if (comma == std::string::npos) {
            return fail(reader, line, word.at, "swan slot " + wholeNumberText(slot) + " is C,R (column and row), not " +
                                                   quoted(word.text));
        }
        Word column = {word.text.substr(0, comma), word.at};
        // The row keeps its own byte offset, so a bad row is reported at the row's first character
        // rather than at the slot's.
        Word row = {word.text.substr(comma + 1), word.at + comma + 1};
        std::string what = "swan slot " + wholeNumberText(slot) + "'s ";
        if (!readNumber(reader, line, column, 0, INT_MAX, what + "column", layout.swanStart[slot][0]) ||
            !readNumber(reader, line, row, 0, INT_MAX, what + "row", layout.swanStart[slot][1])) {
            return 0;
        }
    }
    return 1;
}

static int32_t readLift(PackReader& reader, const PackLine& line, PackLayout& layout) {
    Word words[1 + SWAN_SLOTS + 1];
    if (!expectStatement(reader, line, "lift", 1, "lift C", words)) return 0;
    // The bound is 0 to 20; 0 passes through to startLift as no lift.
    return readNumber(reader, line, words[1], 0, LIFT_MOST_COLUMN, "the lift's column", layout.liftColumn);
}

static int32_t readRow(PackReader& reader, const PackLine& line, PackLayout& layout, int32_t row) {
    Word words[1];
    size_t first = line.text.find_first_not_of(" \t");
    // A row must be a single word; splitWords still counts every word, so "0000 0000" gives 2 and
    // fails here.
    if (splitWords(line, words, 1) != 1) {
        return fail(reader, line, first, "row " + wholeNumberText(row) + " is one word of " +
                                             wholeNumberText(PLAYFIELD_COLUMNS) + " digits 0 to 4");
    }
    for (size_t i = 0; i < words[0].text.size(); ++i) {
        char digit = words[0].text[i];
        if (digit < '0' || digit > '4') {
            return fail(reader, line, first + i, "row " + wholeNumberText(row) + " holds " + quoted(std::string(1, digit)) +
                                                     ", no tile: the tiles are the digits 0 to 4");
        }
        // Each byte up to and including the 21st is checked for a digit before the break, so a bad
        // character there is reported before the length; only the first PLAYFIELD_COLUMNS digits
        // are stored.
        if (static_cast<int32_t>(i) >= PLAYFIELD_COLUMNS) break;
        layout.tiles[row][i] = digit - '0';
    }
    // The length is checked last, so a short row has filled its leading tiles before failing; the
    // pack is not used after a fault.
    if (static_cast<int32_t>(words[0].text.size()) != PLAYFIELD_COLUMNS) {
        return fail(reader, line, first, "row " + wholeNumberText(row) + " has " + wholeNumberText(words[0].text.size()) +
                                             " tiles; a row has " + wholeNumberText(PLAYFIELD_COLUMNS));
    }
    return 1;
}

// The four statements and the rows of one layout, its "layout" line already read.
static int32_t readLayoutBody(PackReader& reader, PackLayout& layout, int32_t number) {
    // The three statements must come in this fixed order, runner, swans, lift; forms[i] names the
    // line missing when the file ends before step i.
    int32_t (*const steps[])(PackReader&, const PackLine&, PackLayout&) = {readRunner, readSwans, readLift};
    const char* const forms[] = {"runner X Y", "swans C,R ...", "lift C"};
    PackLine line;
    // number counts layouts from 1 for the messages, while row numbers in the row faults count
    // from 0.
    for (int32_t i = 0; i < 3; ++i) {
        if (!nextLine(reader, line)) {
            return failAtEnd(reader, "the file ends in layout " + wholeNumberText(number) + ", before its " +
                                         quoted(forms[i]) + " line");
        }
        if (!steps[i](reader, line, layout)) return 0;
    }
    for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
        if (!nextLine(reader, line)) {
            return failAtEnd(reader, "the file ends in layout " + wholeNumberText(number) + " after " + wholeNumberText(row) +
                                         " of its " + wholeNumberText(PLAYFIELD_ROWS) + " rows");
        }
        if (!readRow(reader, line, layout, row)) return 0;
    }
    return 1;
}

int32_t readPack(const std::string& text, Pack& pack, std::string& fault) {
    // Cleared first, so a pack whose read fails holds no layouts from an earlier read; layouts
    // read before the fault still sit in the array.
    pack.name.clear();
    pack.layoutCount = 0;
    PackReader reader = {&text, 0, 0, ""};
    if (static_cast<int64_t>(text.size()) > PACK_MOST_BYTES) {
        fault = "the file is larger than " + wholeNumberText(PACK_MOST_BYTES / 1024) + " KiB";
        return 0;
    }
    // A failed name line leaves read at 0, and the while below then reads nothing more.
    int32_t read = readNameLine(reader, pack);
    PackLine line;
    // The loop ends either on the first fault or at the end of the text; reaching the end keeps
    // read at 1.
    while (read && nextLine(reader, line)) {
        Word words[2];
        int32_t count = splitWords(line, words, 2);
        if (words[0].text != "layout") {
            read = fail(reader, line, words[0].at, "expected " + quoted("layout"));
        } else if (count > 1) {
            read = fail(reader, line, words[1].at, "unexpected " + quoted(words[1].text) + " after " + quoted("layout"));
        } else if (pack.layoutCount >= PACK_MOST_LAYOUTS) {
            read = fail(reader, line, words[0].at, "a pack holds at most " + wholeNumberText(PACK_MOST_LAYOUTS) + " layouts");
        } else {
            read = readLayoutBody(reader, pack.layouts[pack.layoutCount], pack.layoutCount + 1);
            // The count grows only for a whole layout, so layoutCount counts the layouts fully
            // read.
            if (read) ++pack.layoutCount;
        }
    }
    // A file with a valid name and nothing else reaches here with read still 1.
    if (read && pack.layoutCount == 0) {
        read = failAtEnd(reader, "the pack holds no layout; it needs 1 to " + wholeNumberText(PACK_MOST_LAYOUTS));
    }
    fault = reader.fault;
    return read;
}

int32_t loadPack(const std::string& path, Pack& pack, std::string& fault) {
    std::string text;
    // The file's own size limit is passed to the reader too, and the && leaves readPack unrun when
    // reading the file fails.
    return readTextFile(path, PACK_MOST_BYTES, text, fault) && readPack(text, pack, fault);
}

// The layouts' part of the file: everything but the name line.
static std::string layoutsText(const Pack& pack) {
    std::string text;
    for (int32_t i = 0; i < pack.layoutCount; ++i) {
        const PackLayout& layout = pack.layouts[i];
        // Each layout opens with a blank line; readPack skips blank lines, so packText's output
        // reads back to the same layouts.
        text += "\nlayout\nrunner " + wholeNumberText(layout.runnerStart[0]) + " " + wholeNumberText(layout.runnerStart[1]) +
                "\nswans";
        for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
            text += " " + wholeNumberText(layout.swanStart[slot][0]) + "," + wholeNumberText(layout.swanStart[slot][1]);
        }
        text += "\nlift " + wholeNumberText(layout.liftColumn) + "\n";
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) {
                // Each tile code becomes one digit character; codes 0 to 4 give '0' to '4', the
                // only digits readRow takes.
                text += static_cast<char>('0' + layout.tiles[row][column]);
            }
            text += '\n';
        }
    }
    return text;
}

// The name is written as held; readName ends it at a '#' or the line end, so the name line reads
// back only when the name holds neither.
std::string packText(const Pack& pack) { return "pack " + pack.name + "\n" + layoutsText(pack); }

// FNV-1a over 64 bits.
static const uint64_t DIGEST_OFFSET = 14695981039346656037ull;
static const uint64_t DIGEST_PRIME = 1099511628211ull;

// Only layoutsText is hashed, so renaming a pack keeps its digest while any change to a tile,
// start, slot or lift changes the hashed text.
std::string packDigest(const Pack& pack) {
    std::string text = layoutsText(pack);
    uint64_t hash = DIGEST_OFFSET;
    for (size_t i = 0; i < text.size(); ++i) {
        // FNV-1a order: each byte is XORed in before the multiply, and the multiply wraps modulo
        // 2^64 as uint64_t does.
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= DIGEST_PRIME;
    }
    char hex[17];
    // %016llx pads to exactly sixteen lowercase hex digits, and the 17th byte holds the
    // terminator.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

LayoutTables packLayoutTables(const Pack& pack, int32_t layout) {
    const PackLayout& tables = pack.layouts[layout];
    // The tables point into the given pack rather than copying it, so that pack must stay where it
    // is while the tables are in use.
    LayoutTables fromPack = {tables.tiles, tables.runnerStart, tables.swanStart, tables.liftColumn};
    return fromPack;
}

void builtInPack(Pack& pack, const std::string& name) {
    pack.name = name;
    // The eight built-in layouts fill the pack, whose array holds PACK_MOST_LAYOUTS, also 8.
    pack.layoutCount = LAYOUT_COUNT;
    for (int32_t layout = 0; layout < LAYOUT_COUNT; ++layout) {
        PackLayout& copy = pack.layouts[layout];
        for (int32_t row = 0; row < PLAYFIELD_ROWS; ++row) {
            for (int32_t column = 0; column < PLAYFIELD_COLUMNS; ++column) copy.tiles[row][column] = LEVEL_TILES[layout][row][column];
        }
        copy.runnerStart[0] = RUNNER_START[layout][0];
        copy.runnerStart[1] = RUNNER_START[layout][1];
        for (int32_t slot = 0; slot < SWAN_SLOTS; ++slot) {
            copy.swanStart[slot][0] = SWAN_START[layout][slot][0];
            copy.swanStart[slot][1] = SWAN_START[layout][slot][1];
        }
        copy.liftColumn = LIFT_COLUMN[layout];
    }
}

// The copy in play: the tables handed to playLayouts point into it, so it lives in static storage
// to stay put while they play.
static Pack played;
static LayoutTables playedTables[PACK_MOST_LAYOUTS];
static int32_t packPlayed = 0;

void playPack(const Pack& pack) {
    played = pack;
    // The tables are built from the copy rather than from the caller's pack, so the caller's pack
    // may go once this returns.
    for (int32_t layout = 0; layout < played.layoutCount; ++layout) playedTables[layout] = packLayoutTables(played, layout);
    playLayouts(playedTables, played.layoutCount);
    // Set after the layouts are in play; this file does not clear it again, and packInPlay reads
    // it.
    packPlayed = 1;
}

// Returns null until the first playPack; later calls return the same static copy, overwritten by
// the next playPack.
const Pack* packInPlay() { return packPlayed ? &played : NULL; }
