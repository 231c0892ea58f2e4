// The input movie's reader and writer, and the feed that plays it.
#include "drive/movie.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "files/read_file.h"
#include "files/whole_number.h"
#include "shell/controls.h"
#include "world/pack.h"

struct KeyName {
    const char* name;
    int32_t code;
};

static const KeyName KEY_NAMES[] = {
    {"up", SDLK_UP},       {"down", SDLK_DOWN}, {"right", SDLK_RIGHT},   {"left", SDLK_LEFT},
    {"space", SDLK_SPACE}, {"tab", SDLK_TAB},   {"escape", SDLK_ESCAPE},
};
static const int32_t KEY_NAME_COUNT = sizeof KEY_NAMES / sizeof KEY_NAMES[0];

static std::string lineError(int32_t lineNumber, const std::string& what) {
    return "line " + wholeNumberText(lineNumber) + ": " + what;
}

// Reads one line into movieEvent; 0 with error set when it is not a movie line, 2 when it
// holds no event (blank or a comment).
static int parseLine(const std::string& text, int32_t lineNumber, int64_t lastPass, MovieEvent& movieEvent,
                     std::string& error) {
    std::string line = text;
    if (!line.empty() && line[line.size() - 1] == '\r') line.erase(line.size() - 1);
    std::istringstream words(line);
    std::string passWord, typeWord, codeWord, extra;
    if (!(words >> passWord)) return 2;  // blank
    if (passWord[0] == '#') return 2;
    if (!(words >> typeWord >> codeWord)) {
        error = lineError(lineNumber, "expected PASS TYPE CODE");
        return 0;
    }
    if (words >> extra) {
        error = lineError(lineNumber, "unexpected text after the code: " + extra);
        return 0;
    }
    int32_t pass = 0;
    if (!readWholeNumber(passWord, 0, INT_MAX, pass)) {
        error = lineError(lineNumber, "bad pass number: " + passWord);
        return 0;
    }
    if (pass < lastPass) {
        error = lineError(lineNumber, "pass " + passWord + " comes before the pass of the line above");
        return 0;
    }
    movieEvent.pass = pass;
    std::memset(&movieEvent.event, 0, sizeof movieEvent.event);
    int32_t code = 0;
    if (typeWord == "keydown" || typeWord == "keyup") {
        int found = 0;
        for (int32_t i = 0; i < KEY_NAME_COUNT; ++i) {
            if (codeWord == KEY_NAMES[i].name) {
                code = KEY_NAMES[i].code;
                found = 1;
            }
        }
        if (!found && !readWholeNumber(codeWord, 0, SDLK_LAST - 1, code)) {
            error = lineError(lineNumber, "bad key code: " + codeWord);
            return 0;
        }
        movieEvent.event = keyEvent(typeWord == "keydown" ? SDL_KEYDOWN : SDL_KEYUP, static_cast<SDLKey>(code));
    } else if (typeWord == "joydown" || typeWord == "joyup") {
        if (!readWholeNumber(codeWord, 0, BUTTON_COUNT - 1, code)) {
            error = lineError(lineNumber, "bad button number (0 to 18): " + codeWord);
            return 0;
        }
        movieEvent.event = buttonEvent(typeWord == "joydown" ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, code);
    } else {
        error = lineError(lineNumber, "bad event type (keydown, keyup, joydown, joyup): " + typeWord);
        return 0;
    }
    return 1;
}

// The numbers of an end line, each after its name in this order.
static const char* const END_NAMES[] = {"passes", "state", "level", "lives", "score", "playFrameCounter"};
static const int32_t END_NUMBERS = 6;

// Reads an end line; 0 when the line is no end line.
static int readEndLine(const std::string& line, MovieEnd& end) {
    std::istringstream words(line);
    std::string hash, word;
    if (!(words >> hash >> word) || hash != "#" || word != "end") return 0;
    int32_t values[END_NUMBERS] = {0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < END_NUMBERS; ++i) {
        std::string name;
        // Lives and score are never negative in play; a sign would make this no end line.
        if (!(words >> name >> word) || name != END_NAMES[i] || !readWholeNumber(word, 0, INT_MAX, values[i])) {
            return 0;
        }
    }
    MovieEnd read = {values[0], values[1], values[2], values[3], values[4], values[5]};
    end = read;
    return 1;
}

// Reads a pack line into the movie; 0 when the line is no pack line.
static int readPackLine(const std::string& line, Movie& movie) {
    std::istringstream words(line);
    std::string hash, word, digest;
    if (!(words >> hash >> word >> digest) || hash != "#" || word != "pack") return 0;
    std::string name;
    std::getline(words >> std::ws, name);
    if (!name.empty() && name[name.size() - 1] == '\r') name.erase(name.size() - 1);
    movie.packDigest = digest;
    movie.packName = name;
    return 1;
}

// The highest level a practice line may name: any the game's level counter holds.
static const int32_t PRACTICE_LEVEL_MOST = INT_MAX;

// Reads a practice line into the movie: 1 when read, 0 when the line is no practice line, -1
// when it begins as one and is not.
static int readPracticeLine(const std::string& line, Movie& movie) {
    std::istringstream words(line);
    std::string hash, word, levelWord, number, extra;
    if (!(words >> hash >> word) || hash != "#" || word != "practice") return 0;
    words >> levelWord >> number >> extra;
    int32_t level = 0;
    if (levelWord != "level" || !extra.empty() || !readWholeNumber(number, 0, PRACTICE_LEVEL_MOST, level)) return -1;
    movie.practiceLevel = level;
    return 1;
}

std::string moviePracticeLine(int32_t level) { return "# practice level " + wholeNumberText(level); }

// Empties a movie: no events, no end line, no pack, nothing forgiven.
static void clearMovie(Movie& movie) {
    movie.events.clear();
    movie.ended = 0;
    movie.end = MovieEnd();
    movie.packDigest.clear();
    movie.packName.clear();
    movie.practiceLevel = -1;
    movie.warning.clear();
}

int parseMovie(const std::string& text, Movie& movie, std::string& error) {
    clearMovie(movie);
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
                movie.warning = error + " (an unfinished last line, left out)";
                error.clear();
                return 1;
            }
            return 0;
        }
        if (result == 2) {
            if (readEndLine(line, movie.end)) movie.ended = 1;
            // The header names the pack once; a later line of the same form is a comment.
            if (movie.packDigest.empty()) readPackLine(line, movie);
            // A practice line counts in the header only; later it is a comment.
            if (movie.events.empty() && readPracticeLine(line, movie) < 0) {
                error = "line " + wholeNumberText(lineNumber) + ": a practice line reads # practice level N";
                return 0;
            }
            continue;
        }
        lastPass = movieEvent.pass;
        movie.events.push_back(movieEvent);
    }
    return 1;
}

int loadMovie(const std::string& path, Movie& movie, std::string& error) {
    clearMovie(movie);
    std::string text;
    return readTextFile(path, MOST_MOVIE_BYTES, text, error) && parseMovie(text, movie, error);
}

int loadProgramMovie(const char* program, const std::string& path, Movie& movie) {
    clearMovie(movie);
    if (path.empty()) return 1;
    std::string error;
    if (!loadMovie(path, movie, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), error.c_str());
        return 0;
    }
    if (!movie.warning.empty()) std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), movie.warning.c_str());
    return 1;
}

std::string movieLine(const MovieEvent& movieEvent) {
    const SDL_Event& event = movieEvent.event;
    std::string pass = wholeNumberText(movieEvent.pass);
    switch (event.type) {
    case SDL_KEYDOWN: return pass + " keydown " + wholeNumberText(event.key.keysym.sym);
    case SDL_KEYUP: return pass + " keyup " + wholeNumberText(event.key.keysym.sym);
    case SDL_JOYBUTTONDOWN: return pass + " joydown " + wholeNumberText(event.jbutton.button);
    case SDL_JOYBUTTONUP: return pass + " joyup " + wholeNumberText(event.jbutton.button);
    default: return pass + " # unknown event";
    }
}

std::string movieEndLine(const MovieEnd& end) {
    return "# end passes " + wholeNumberText(end.passes) + " state " + wholeNumberText(end.state) + " level " +
           wholeNumberText(end.level) + " lives " + wholeNumberText(end.lives) + " score " +
           wholeNumberText(end.score) + " playFrameCounter " + wholeNumberText(end.playFrameCounter);
}

std::string moviePackLine(const std::string& digest, const std::string& name) {
    return "# pack " + digest + " " + name;
}

std::string moviePackFault(const Movie& movie) {
    if (movie.packDigest.empty()) return "";
    const Pack* pack = packInPlay();
    std::string recorded = "the level pack " + movie.packName + " (" + movie.packDigest + ")";
    if (pack == NULL) return "it was recorded with " + recorded + " and plays only with it (--levels FILE)";
    std::string digest = packDigest(*pack);
    if (digest == movie.packDigest) return "";
    return "it was recorded with " + recorded + ", not with " + pack->name + " (" + digest + ")";
}

void startFeed(MovieFeed& feed, const std::vector<MovieEvent>& events) {
    feed.events = events;
    feed.next = 0;
    feed.pass = 0;
    feed.waiting.clear();
}

void queueFeedPass(MovieFeed& feed) {
    while (feed.next < feed.events.size() && feed.events[feed.next].pass <= feed.pass) {
        feed.waiting.push_back(feed.events[feed.next].event);
        ++feed.next;
    }
    ++feed.pass;
}

int takeWaitingEvent(MovieFeed& feed, SDL_Event* event) {
    if (feed.waiting.empty()) return 0;
    *event = feed.waiting.front();
    feed.waiting.pop_front();
    return 1;
}

int takeFeedEvent(MovieFeed& feed, SDL_Event* event) {
    queueFeedPass(feed);
    return takeWaitingEvent(feed, event);
}

int32_t lastEventPass(const std::vector<MovieEvent>& events) { return events.empty() ? -1 : events.back().pass; }
