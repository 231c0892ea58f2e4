// Input movies: text files of "PASS TYPE CODE" lines that script the frame loop's events. The
// game records and replays them; the headless runner and the tools read them too.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MovieEvent {
    int32_t pass;     // the pass whose event queue receives it
    SDL_Event event;  // a key or joystick-button press or release
};

// Parses a whole movie. Blank lines and lines starting with '#' are skipped. On a bad line
// returns 0 and sets error to "line N: what is wrong"; events then holds the lines before it.
// One bad line is forgiven: a last line without its newline, as a recording cut off while
// writing leaves it. It is left out and warning says so ("" when nothing was left out).
int parseMovie(const std::string& text, std::vector<MovieEvent>& events, std::string& error,
               std::string& warning);
// The same for callers that need no warning.
int parseMovie(const std::string& text, std::vector<MovieEvent>& events, std::string& error);

// Reads and parses a movie file; a file that cannot be read is an error too.
int loadMovie(const std::string& path, std::vector<MovieEvent>& events, std::string& error,
              std::string& warning);
int loadMovie(const std::string& path, std::vector<MovieEvent>& events, std::string& error);

// Hands on, one at a time, a played movie's events that belong to this pass or an earlier one:
// 1 with event set to the one at next (which moves on), 0 when the pass has no more. The
// headless runner, the replay and the demo feed the frame loop through it.
int takeMovieEvent(const std::vector<MovieEvent>& events, size_t& next, int32_t pass, SDL_Event& event);

// One movie line for an event, the inverse of parseMovie.
std::string movieLine(const MovieEvent& event);

// How a recorded run ended, as the recording's last '#' line keeps it.
struct MovieEnd {
    int32_t passes;  // passes run; the last was pass passes - 1
    int32_t state;
    int32_t level;
    int32_t lives;
    int32_t score;
    int32_t playFrameCounter;
};

// The end line: "# end passes N state S level L lives V score P playFrameCounter F".
std::string movieEndLine(const MovieEnd& end);

// Finds the last end line in a movie's text. Returns 1 and fills end, or 0 when there is none.
int findMovieEnd(const std::string& text, MovieEnd& end);
