// Reading the text sources: lines, words, quoted strings, blocks of rows, numbers, messages.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tools/assets/art.h"

// Reads the whole file into lines and rewinds `next` to 0, so nextCommand and readBlock start from
// the first line. A file that cannot be opened is reported and left untouched.
bool loadSource(const std::string& path, SourceFile& file) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "eggrun-assets: cannot read %s\n", path.c_str());
        return false;
    }
    file.path = path;
    file.lines.clear();
    file.next = 0;
    std::string text;
    while (std::getline(in, text)) {
        // Drops a trailing carriage return, so a file with CRLF line ends yields the same lines as
        // one with LF.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        file.lines.push_back(text);
    }
    return true;
}

// Cuts spaces and tabs from both ends. For example, "  end\t" becomes "end", and a line of only
// blanks becomes an empty string.
static std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits one line into words; a quoted word keeps its spaces and may not hold a quote itself.
// A '#' where a word would begin starts a comment; inside a word it is part of it (D#5).
static bool splitWords(const std::string& text, std::vector<Token>& tokens, std::string& problem) {
    tokens.clear();
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The quoted word runs to the next quote. A quote straight after a bare word also ends
            // that word, so ab"c d" gives "ab" and then the quoted "c d".
            size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                problem = "a quoted text has no closing quote";
                return false;
            }
            // The second field is 1 for a quoted word and 0 for a bare one.
            tokens.push_back({text.substr(i + 1, close - i - 1), 1});
            i = close + 1;
        } else {
            size_t end = text.find_first_of(" \t\"", i);
            if (end == std::string::npos) end = text.size();
            tokens.push_back({text.substr(i, end - i), 0});
            i = end;
        }
    }
    return true;
}

// Skips blank and comment-only lines and returns false only at the end of the file. The line
// number is 1-based because `next` is read before it is advanced.
bool nextCommand(SourceFile& file, SourceLine& line) {
    while (file.next < file.lines.size()) {
        line.file = file.path;
        line.number = static_cast<int32_t>(file.next + 1);
        std::string problem;
        const std::string& text = file.lines[file.next++];
        if (!splitWords(text, line.tokens, problem)) {
            sourceError(line, problem);
            line.tokens.clear();
            line.tokens.push_back({"?", 0});  // an unknown command: the caller stops on it
            return true;
        }
        if (!line.tokens.empty()) return true;
    }
    return false;
}

// Rows are trimmed, so an indented "end" still closes the block. After the increment, `file.next`
// is the 1-based number of the offending blank line.
bool readBlock(SourceFile& file, const SourceLine& opener, std::vector<std::string>& rows) {
    rows.clear();
    while (file.next < file.lines.size()) {
        std::string row = trimmed(file.lines[file.next++]);
        if (row == "end") return true;
        if (row.empty()) {
            SourceLine at = {file.path, static_cast<int32_t>(file.next), {}};
            return sourceError(at, "a blank line inside a block of rows (close the block with 'end')");
        }
        rows.push_back(row);
    }
    // Reaching the end of the file is reported against the line that opened the block.
    return sourceError(opener, "this block of rows has no 'end' line");
}

// Always returns false, so callers can report and fail in one `return`.
bool sourceError(const SourceLine& line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", line.file.c_str(), line.number, message.c_str());
    return false;
}

bool parseInt(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    // This refuses trailing text ("12x"), overflow, and values beyond plus or minus one million
    // ("2000000").
    if (*end != '\0' || errno != 0 || parsed < -1000000 || parsed > 1000000) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool parseReal(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // An overflowing value such as "1e999" sets ERANGE and is refused; there is no range limit
    // otherwise.
    return *end == '\0' && errno == 0;
}

bool intWord(const SourceLine& line, size_t index, int32_t& value) {
    if (index >= line.tokens.size()) return sourceError(line, "a number is missing");
    if (!parseInt(line.tokens[index].text, value)) {
        return sourceError(line, "'" + line.tokens[index].text + "' is not a whole number");
    }
    return true;
}

bool realWord(const SourceLine& line, size_t index, double& value) {
    if (index >= line.tokens.size()) return sourceError(line, "a number is missing");
    if (!parseReal(line.tokens[index].text, value)) {
        return sourceError(line, "'" + line.tokens[index].text + "' is not a number");
    }
    return true;
}

// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". A word without '=' returns
// false and leaves key and value unchanged.
bool splitOption(const std::string& word, std::string& key, std::string& value) {
    size_t equals = word.find('=');
    if (equals == std::string::npos) return false;
    key = word.substr(0, equals);
    value = word.substr(equals + 1);
    return true;
}
