// The best score file: one line holding the score in decimal digits. A write goes to a
// temporary file that is flushed and then renamed over the old one, so a kill or a power cut
// at any moment leaves the old score or the new one.
#pragma once

#include <stdint.h>
#include <string>

// Reads a best score file: 1 with value set, 0 when it is missing, damaged or unreadable (the
// last two say so in one line on stderr).
int32_t readBestScore(const std::string& path, int32_t& value);
// The score a best score file's bytes hold: one line of digits, its newline, nothing more.
// Returns 1 with value set, 0 when the bytes are no best score.
int32_t bestScoreFromText(const char* text, int32_t length, int32_t& value);

// The steps of a write, in order; writeBestScore takes them all.
enum BestScoreStep {
    WRITE_OPEN_TEMPORARY = 1,
    WRITE_FIRST_HALF,
    WRITE_SECOND_HALF,
    WRITE_FLUSH,
    WRITE_CLOSE,
    WRITE_RENAME,
    WRITE_FLUSH_FOLDER,
    WRITE_ALL_STEPS = WRITE_FLUSH_FOLDER
};

// Writes value to path through path.new, its folder made first when missing. Stops after
// lastStep (the tests stop a writer there and kill it). Returns 1, or 0 after one line on stderr.
int32_t writeBestScore(const std::string& path, int32_t value, int32_t lastStep = WRITE_ALL_STEPS);
