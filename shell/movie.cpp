// The input movie parser.
#include "shell/movie.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/controls.h"
#include "shell/whole_number.h"

// A name a movie line may give instead of a key's number. Only parsing reads these; movieLine
// always writes the number.
struct KeyName {
    const char* name;
    int32_t code;
};

// The keys a keydown or keyup line may name; any other key must be written as its number, from 0
// to SDLK_LAST - 1.
static const KeyName KEY_NAMES[] = {
    {"up", SDLK_UP},       {"down", SDLK_DOWN}, {"right", SDLK_RIGHT},   {"left", SDLK_LEFT},
    {"space", SDLK_SPACE}, {"tab", SDLK_TAB},   {"escape", SDLK_ESCAPE},
};

static std::string lineError(int32_t lineNumber, const std::string& what) {
    return "line " + std::to_string(lineNumber) + ": " + what;
}

// Reads one line into movieEvent; 0 with error set when it is not a movie line, 2 when it
// holds no event (blank or a comment).
static int parseLine(const std::string& text, int32_t lineNumber, int64_t lastPass, MovieEvent& movieEvent,
                     std::string& error) {
    std::string line = text;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string passWord, typeWord, codeWord, extra;
    if (!(words >> passWord)) return 2;  // blank
    // The first word decides: "#", "#note" and an indented "# x" are all comments.
    if (passWord[0] == '#') return 2;
    if (!(words >> typeWord >> codeWord)) {
        error = lineError(lineNumber, "expected PASS TYPE CODE");
        return 0;
    }
    // A movie line is exactly three words; a fourth makes the whole line an error.
    if (words >> extra) {
        error = lineError(lineNumber, "unexpected text after the code: " + extra);
        return 0;
    }
    int32_t pass = 0;
    if (!readWholeNumber(passWord, 0, INT32_MAX, pass)) {
        error = lineError(lineNumber, "bad pass number: " + passWord);
        return 0;
    }
    // Equal passes are allowed but never a step back. takeMovieEvent stops at the first event of a
    // later pass, so passes 7 then 5 would hold the second event back until pass 7.
    if (pass < lastPass) {
        error = lineError(lineNumber, "pass " + passWord + " comes before the pass of the line above");
        return 0;
    }
    movieEvent.pass = pass;
    // Zeroed first so the fields no line sets are the same on every replay.
    movieEvent.event = SDL_Event{};
    int32_t code = 0;
    if (typeWord == "keydown" || typeWord == "keyup") {
        int found = 0;
        // The names differ, so at most one matches; there is no need to break.
        for (const KeyName& key : KEY_NAMES) {
            if (codeWord == key.name) {
                code = key.code;
                found = 1;
            }
        }
        // A name is tried first: "space" gives SDLK_SPACE, and "32" is read as a number.
        if (!found && !readWholeNumber(codeWord, 0, SDLK_LAST - 1, code)) {
            error = lineError(lineNumber, "bad key code: " + codeWord);
            return 0;
        }
        Uint8 type = typeWord == "keydown" ? SDL_KEYDOWN : SDL_KEYUP;
        movieEvent.event.type = type;
        movieEvent.event.key.type = type;
        movieEvent.event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        movieEvent.event.key.keysym.sym = static_cast<SDLKey>(code);
    } else if (typeWord == "joydown" || typeWord == "joyup") {
        if (!readWholeNumber(codeWord, 0, BUTTON_COUNT - 1, code)) {
            error = lineError(lineNumber, "bad button number (0 to 18): " + codeWord);
            return 0;
        }
        Uint8 type = typeWord == "joydown" ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        movieEvent.event.type = type;
        movieEvent.event.jbutton.type = type;
        // A movie names no pad, so every replayed button is the first joystick's.
        movieEvent.event.jbutton.which = 0;
        movieEvent.event.jbutton.button = static_cast<Uint8>(code);
        movieEvent.event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    } else {
        error = lineError(lineNumber, "bad event type (keydown, keyup, joydown, joyup): " + typeWord);
        return 0;
    }
    return 1;
}

// Events are appended to whatever events already holds. lastPass starts at 0, so the first line
// may have any pass.
int parseMovie(const std::string& text, std::vector<MovieEvent>& events, std::string& error,
               std::string& warning) {
    warning.clear();
    std::istringstream lines(text);
    std::string line;
    int32_t lineNumber = 0;
    int64_t lastPass = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        MovieEvent movieEvent;
        int result = parseLine(line, lineNumber, lastPass, movieEvent, error);
        if (result == 0) {
            // getline met the end of the text before a newline: the line was never finished.
            if (lines.eof()) {
                warning = error + " (an unfinished last line, left out)";
                error.clear();
                return 1;
            }
            return 0;
        }
        // Blank and comment lines leave lastPass where it was.
        if (result == 2) continue;
        lastPass = movieEvent.pass;
        events.push_back(movieEvent);
    }
    return 1;
}

int parseMovie(const std::string& text, std::vector<MovieEvent>& events, std::string& error) {
    std::string warning;
    return parseMovie(text, events, error, warning);
}

int loadMovie(const std::string& path, std::vector<MovieEvent>& events, std::string& error,
              std::string& warning) {
    warning.clear();
    // Binary mode hands any '\r' to parseLine unchanged, where it is dropped before the line is
    // split.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return 0;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parseMovie(text.str(), events, error, warning);
}

int loadMovie(const std::string& path, std::vector<MovieEvent>& events, std::string& error) {
    std::string warning;
    return loadMovie(path, events, error, warning);
}

// With events at passes 2, 2 and 4, pass 2 yields the first two one call at a time and then 0,
// pass 3 yields 0, and pass 4 yields the third. An event of an earlier pass still waiting is
// handed on late, not dropped.
int takeMovieEvent(const std::vector<MovieEvent>& events, size_t& next, int32_t pass, SDL_Event& event) {
    if (next >= events.size() || events[next].pass > pass) return 0;
    event = events[next].event;
    ++next;
    return 1;
}

// Keys come out as numbers, never names; parseMovie reads the four event lines back unchanged.
std::string movieLine(const MovieEvent& movieEvent) {
    const SDL_Event& event = movieEvent.event;
    std::string pass = std::to_string(movieEvent.pass);
    switch (event.type) {
    case SDL_KEYDOWN: return pass + " keydown " + std::to_string(event.key.keysym.sym);
    case SDL_KEYUP: return pass + " keyup " + std::to_string(event.key.keysym.sym);
    case SDL_JOYBUTTONDOWN: return pass + " joydown " + std::to_string(event.jbutton.button);
    case SDL_JOYBUTTONUP: return pass + " joyup " + std::to_string(event.jbutton.button);
    default: return pass + " # unknown event";
    }
}

// The leading "#" makes parseMovie skip the line as a comment, while findMovieEnd reads it.
std::string movieEndLine(const MovieEnd& end) {
    return "# end passes " + std::to_string(end.passes) + " state " + std::to_string(end.state) + " level " +
           std::to_string(end.level) + " lives " + std::to_string(end.lives) + " score " +
           std::to_string(end.score) + " playFrameCounter " + std::to_string(end.playFrameCounter);
}

// The numbers of an end line, each after its name in this order.
static const char* const END_NAMES[] = {"passes", "state", "level", "lives", "score", "playFrameCounter"};

// Every line is scanned and each good end line replaces end, so the last one wins; for example, a
// recording with an end line appended after an earlier one reports the later run.
int findMovieEnd(const std::string& text, MovieEnd& end) {
    std::istringstream lines(text);
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string hash, word;
        // "#" must stand alone as a word, so a line "#end ..." is not an end line.
        if (!(words >> hash >> word) || hash != "#" || word != "end") continue;
        int32_t values[6] = {0, 0, 0, 0, 0, 0};
        int whole = 1;
        for (int32_t i = 0; i < 6 && whole; ++i) {
            std::string name;
            // Lives and score are never negative in play; a sign would make this no end line.
            whole = (words >> name >> word) && name == END_NAMES[i] && readWholeNumber(word, 0, INT32_MAX, values[i]);
        }
        if (!whole) continue;
        // end is written only when all six names and numbers were read, so a malformed later line
        // keeps the earlier good one.
        end = MovieEnd{values[0], values[1], values[2], values[3], values[4], values[5]};
        found = 1;
    }
    return found;
}
