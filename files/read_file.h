// Whole files read into memory with a bound on their size, so that a file far larger than any
// the game or its tools expect is refused before it is read.
#pragma once

#include <stdint.h>
#include <string>

// Reads the whole file at path into bytes. Returns "" when it was read, else why not, in a few
// words ("No such file or directory", "it is larger than 64 KiB", "it cannot be read").
std::string readWholeFile(const std::string& path, int64_t mostBytes, std::string& bytes);

// The same for a file whose fault goes into a message: 1 with text set, or 0 with error set to
// "cannot read PATH: why".
int32_t readTextFile(const std::string& path, int64_t mostBytes, std::string& text, std::string& error);
