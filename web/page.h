// The browser's page layer: what SDL 1.2 lacks in a web page. The screen is painted onto the
// page's canvas through its palette after every flip, keys and on-screen buttons come in as SDL
// key events, sleeps give the page back to the browser, and the mixer's samples go out through
// Web Audio. Only web/main.cpp calls these; the page's scripts call back in
// (window.eggrunScreen in web/screen.js, eggrunKeys and eggrunPads in web/input.js, eggrunSound
// in web/sound.js, eggrunPage in web/game.js).
#pragma once

#include <SDL.h>

// Paints the screen surface onto the canvas through the screen's palette.
void paintScreen();
// 1: every flip paints the canvas (play, and a replay shown at the game's pace); 0: only
// paintScreen does (a replay run at full speed).
extern int paintEveryFlip;

// The frame loop's sleep in the page: sets the game's volume to the page's, mixes the sound
// that is due, then gives the page back to the browser for ms milliseconds of the game's clock
// (longer at a slower pace); while the page is hidden or the game paused, until it goes on.
void pageDelay(Uint32 ms);
// The frame loop's clock in the page: milliseconds the game was let run, at the pace it ran.
Uint32 pageTicks();
// The frame loop's event source in the page: moves the keys the page has collected, and the
// pad's changes as the handheld's button events, into SDL's queue, then takes the oldest as
// SDL_PollEvent does; events the game never reads are dropped on the way.
int pagePollEvent(SDL_Event* event);

// Mixes the sound that is due by the real clock in blocks of the device's size and hands it
// to the page, which plays it once the player has pressed a key or touched the page.
void mixDueSound();
// Stops the sound device's clock for ms milliseconds that have passed: the time a hidden page
// held the game is neither mixed nor skipped, and the sound goes on from where it stood.
void holdSoundClock(double ms);

// Tells the page how the run stands after every pass (the state, where the runner is, 1 while
// the title's demo plays), and once when it has ended.
void reportPass(int pass, int state, int runnerX, int runnerY, int demo);
void reportEnded(const char* how);
// Shows an error on the page (a movie that does not parse, a game that could not start: the
// page adds the line the game printed last, which names the picture that failed to load).
void reportError(const char* message);
// Shows what was forgiven in a movie (an unfinished last line, left out).
void reportWarning(const char* message);
// Tells the page the run's practice level (0-based, -1 for none) and how many layouts are in
// play, for its label and its chooser.
void reportPractice(int level, int layouts);
// Hands the page the state line after the replay's last pass.
void reportReplayDone(int passesRun, const char* stateLine);

// Copies the best score file the game wrote (in the page's memory, gone with the page) into
// the page's local storage, from where the page puts it back before the next start.
void keepBestScoreInPage(const char* path);
