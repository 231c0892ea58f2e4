// Shared test set-up: the real 8-bit screen on the dummy driver, small solid-colour sheets,
// hand-drawn playfields and one call that puts the whole game into a known state.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "drive/movie.h"
#include "tests/fixtures.h"

// Opens the game's plain screen (dummy video driver) and sets assets.screen.
void openTestScreen();
// Opens the mixer on the dummy audio driver, as start-up does.
void openTestMixer();
// Opens the mixer and gives all eight sound chunks a few seconds of silence, so that cues
// really play on the dummy driver and isCuePlaying reports them.
void loadTestChunks();
// An 8-bit sheet with the screen's palette, filled with one colour index.
SDL_Surface* makeSheet(int width, int height, Uint8 fill);
// Fills a rectangle of a sheet with one colour index.
void fillSheet(SDL_Surface* sheet, int x, int y, int width, int height, Uint8 index);
// The colour index of one screen pixel.
Uint8 screenPixel(int x, int y);

// Loads a playfield drawn as text into the grid (tilesFromRows in tests/fixtures.h tells how
// it is drawn).
void loadRows(const char* const* rows, int rowCount);

// Puts the game into a known state for play: the given level (its layout loaded unless
// keepGrid), all actors reset, lives 5, score 0, bonus 1000, time 900, controls released,
// the state STATE_PLAYING, the frame counters at 0.
void setUpPlay(int32_t level, bool keepGrid = false);

// The runner's part of one playing frame, in the playing state's order (the swans and the
// flyer are left out): move, take pickups, animate, the death tests, the lift.
void playFrame();

// Releases every control flag.
void releaseControls();

// Whether start-up always takes rand()'s state over in this C library: glibc's initstate governs
// its rand(), so there a test that finds it not taken fails instead of skipping.
#ifdef __GLIBC__
const bool RANDOM_ALWAYS_TAKEN = true;
#else
const bool RANDOM_ALWAYS_TAKEN = false;
#endif

// The repository's root folder, where graphics/ and sound/ live.
std::string sourceDir();

// A key or button event as the game takes it, for comparing what a pass was handed: "+32"
// pressed, "-32" released, "+j16" a button, "quit" the window closed, "type N" anything else.
std::string eventName(const SDL_Event& event);

// Puts in play the level pack of the repository's levels/ folder that a movie names by its
// digest (the built-in layouts when it names none). Returns 0, after failing the test, when no
// pack there has that digest.
int playMoviesPack(const Movie& movie);

// The shell command (for popen or system) that starts one of the project's own programs, e.g.
// childCommand(EGGRUN_BINARY_DIR "/eggrun-NAME"): the path quoted, behind the emulator when the
// tests run under one (the ARM build runs every program under qemu-arm; ctest hands the prefix
// over in EGGRUN_EMULATOR). Append the arguments after it.
std::string childCommand(const std::string& exe);

// childCommand for a program at the top of the build, by name ("eggrun", "eggrun-sim" ...).
std::string programCommand(const std::string& name);

struct ChildResult {
    int status;          // exit status, or -1 when the child did not exit normally
    std::string output;  // standard output and standard error together
};
// Runs a shell command and waits for it.
ChildResult runChild(const std::string& command);

// Starts a shell command in a process of its own, with SIGTERM and SIGINT at their default
// handling (SDL takes a signal over only from there), and returns at once: the child's pid, or
// -1 when no process could be made. The caller waits for it.
int startChild(const std::string& command);

// Runs a game that nothing on the dummy drivers ever quits until it has saved the screen shot
// (its command gives it --shot PASS:SHOT and starts it with exec, so that signals reach the game
// itself), then asks it to end with SIGTERM as a desktop's log-out does, and waits for it: its
// status and output. Each wait is generous (a minute for the shot, ten seconds for the end), so
// a busy machine or an emulator is waited for; afterwards, no shot means the game never got
// there, and a game still running after SIGTERM is killed (status 137).
ChildResult runUntilShotThenEnd(const std::string& command, const std::string& shot);
