// The best score, kept in a file between runs: read once at start-up, shown on the title,
// written when a game ends or the program quits and never during play. A write goes to a
// temporary file that is flushed and then renamed over the old one, so a kill or a power cut
// at any moment leaves the old score or the new one.
#pragma once

#include <cstdint>
#include <string>

// The highest score kept; 0 for none. Written by useBestScoreFile and recordBestScore.
extern int32_t bestScore;

// Keeps the best score in the file at path from now on and reads it. A missing file means no
// best score; a damaged or unreadable one gives one line on stderr and counts as missing.
// Without a call nothing is read or written (the headless runner, the tests).
void useBestScoreFile(const std::string& path);

// When finalScore beats the best score, it becomes the best score and is written; a write that
// fails gives one line on stderr and the game goes on.
void recordBestScore(int32_t finalScore);

// Reads a best score file: 1 with value set, 0 when it is missing, damaged or unreadable.
int32_t readBestScore(const std::string& path, int32_t& value);

// The steps of a write, in order; writeBestScore takes them all.
enum BestScoreStep {
    WRITE_OPEN_TEMPORARY = 1,
    WRITE_FIRST_HALF,
    WRITE_SECOND_HALF,
    WRITE_FLUSH,
    WRITE_CLOSE,
    WRITE_RENAME,
    WRITE_FLUSH_FOLDER,
    WRITE_ALL_STEPS = WRITE_FLUSH_FOLDER,
};

// Writes value to path through path.new, its folder made first when missing. Stops after
// lastStep (the tests stop a writer there and kill it). Returns 1, or 0 after one line on stderr.
int32_t writeBestScore(const std::string& path, int32_t value, int32_t lastStep = WRITE_ALL_STEPS);
