// Whole numbers written by people or tools: movie lines, the pad mapping, command lines.
#pragma once

#include <cstdint>
#include <string>

// Reads a decimal number from low to high (low 0 or more) made of digits alone: no sign, space
// or anything after it, at most 12 characters. Returns 1 with value set, or 0 leaving it alone.
int readWholeNumber(const std::string& text, int32_t low, int32_t high, int32_t& value);
