// The best score kept in a file between runs: read once at start-up into the game's bestScore
// (shown on the title), written after the pass in which a game ends beating it, and when the
// program ends; never during play.
#pragma once

#include <stdint.h>
#include <string>

// Keeps the best score in the file at path from now on and reads it. A missing file means no
// best score; a damaged or unreadable one gives one line on stderr and counts as missing.
// Without a call nothing is read or written (the headless runner, a replay, the tests).
void useBestScoreFile(const std::string& path);

// Writes the best score when a game has raised it since it was read or last written; a write
// that fails gives one line on stderr and the game goes on. Returns 1 when it wrote.
int keepBestScore();

// While held (a practice run) no game's score is kept: the best score stays as the file has
// it, on the title and in the file.
void holdBestScore(int32_t hold);
