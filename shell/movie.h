// Input movies: text files of "PASS TYPE CODE" lines that script the frame loop's events. The
// game records and replays them; the headless runner and the tools read them too.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct MovieEvent {
    int32_t pass;     // the pass whose event queue receives it
    SDL_Event event;  // a key or joystick-button press or release
};

// Parses a whole movie. Blank lines and lines starting with '#' are skipped. On a bad line
// returns 0 and sets error to "line N: what is wrong"; events then holds the lines before it.
int parseMovie(const std::string& text, std::vector<MovieEvent>& events, std::string& error);

// Reads and parses a movie file; a file that cannot be read is an error too.
int loadMovie(const std::string& path, std::vector<MovieEvent>& events, std::string& error);

// One movie line for an event, the inverse of parseMovie.
std::string movieLine(const MovieEvent& event);
