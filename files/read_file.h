// Whole files read into memory with a bound on their size, so that a file far larger than any
// the game or its tools expect is refused before it is read.
#pragma once

#include <cstdint>
#include <string>

// Reads the whole file at path into bytes. Returns "" when it was read, else why not, in a few
// words ("No such file or directory", "it is larger than 64 KiB", "it cannot be read").
std::string readWholeFile(const std::string& path, int64_t mostBytes, std::string& bytes);
