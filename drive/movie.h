// Input movies: text files of "PASS TYPE CODE" lines that script the frame loop's events, and
// the feed that plays one into the frame loop. The game records and replays them; the headless
// runner, the demo and the tools play them too.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <stdint.h>
#include <deque>
#include <string>
#include <vector>

struct MovieEvent {
    int32_t pass;     // the pass whose event queue receives it
    SDL_Event event;  // a key or joystick-button press or release
};

// How a recorded run ended, as the recording's last '#' line keeps it.
struct MovieEnd {
    int32_t passes;  // passes run; the last was pass passes - 1
    int32_t state;
    int32_t level;
    int32_t lives;
    int32_t score;
    int32_t playFrameCounter;
};

// A whole movie as read.
struct Movie {
    std::vector<MovieEvent> events;
    int32_t ended;        // 1 when the movie holds an end line (the last one counts)
    MovieEnd end;
    std::string packDigest;  // the level pack it was recorded with ("# pack DIGEST NAME"); "" for none
    std::string packName;
    int32_t practiceLevel;   // a practice run's level ("# practice level N" in the header); -1 for none
    std::string warning;  // what was forgiven (an unfinished last line); "" when nothing
};

// A movie file larger than this is refused unread: a recording grows by about 8 KB a minute.
static const int64_t MOST_MOVIE_BYTES = 64 * 1024 * 1024;

// Parses a whole movie. Blank lines and lines starting with '#' hold no event. On a bad line
// returns 0 and sets error to "line N: what is wrong"; movie.events then holds the lines
// before it. One bad line is forgiven: a last line without its newline, as a recording cut off
// while writing leaves it. It is left out and movie.warning says so.
int parseMovie(const std::string& text, Movie& movie, std::string& error);

// Reads and parses a movie file; a file that cannot be read is an error too.
int loadMovie(const std::string& path, Movie& movie, std::string& error);

// The movie a program plays, read as loadMovie reads it; path "" is no movie. A fault, or what
// was forgiven, is said on stderr after the program's name and the file. Returns 1, or 0 when
// the movie cannot be played.
int loadProgramMovie(const char* program, const std::string& path, Movie& movie);

// One movie line for an event, the inverse of parseMovie.
std::string movieLine(const MovieEvent& event);

// The end line: "# end passes N state S level L lives V score P playFrameCounter F".
std::string movieEndLine(const MovieEnd& end);

// The line that names the level pack a movie was recorded with: "# pack DIGEST NAME".
std::string moviePackLine(const std::string& digest, const std::string& name);

// The line that marks a practice run, whose new games all start at the 0-based level:
// "# practice level N". It stands in the header, before any event.
std::string moviePracticeLine(int32_t level);

// Whether the movie may play with the layouts in play: "" when it may, else why not. A movie
// that names a pack plays only with that pack; one that names none plays with any layouts.
std::string moviePackFault(const Movie& movie);

// A movie played as the frame loop's events. The events of each pass are queued behind any
// still waiting, as SDL queues events, and taken one per pass in order, so none is ever
// dropped however many fall due at once. The headless runner, the replay and the demo play
// their movies through it; tests queue events straight into its waiting line.
struct MovieFeed {
    std::vector<MovieEvent> events;
    size_t next;                    // the first event not yet queued
    int32_t pass;                   // the pass about to take its event
    std::deque<SDL_Event> waiting;  // queued and not yet taken
};

// Starts a feed at pass 0 of events, with nothing waiting.
void startFeed(MovieFeed& feed, const std::vector<MovieEvent>& events);

// Once per pass: queues the events of the feed's pass behind those waiting and moves on to
// the next pass.
void queueFeedPass(MovieFeed& feed);
// Takes the oldest waiting event: 1 with event set, 0 when none is waiting.
int takeWaitingEvent(MovieFeed& feed, SDL_Event* event);
// Both, as a pass that takes its one event from the feed does.
int takeFeedEvent(MovieFeed& feed, SDL_Event* event);

// The pass of the movie's last event, or -1 for a movie without events.
int32_t lastEventPass(const std::vector<MovieEvent>& events);
