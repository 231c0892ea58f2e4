// Whole numbers written by people or tools: movie lines, the pad mapping, command lines.
#pragma once

#include <stdint.h>
#include <string>

// Reads a decimal number from low to high (low 0 or more) made of digits alone: no sign, space
// or anything after it, at most 12 characters. Returns 1 with value set, or 0 leaving it alone.
int readWholeNumber(const std::string& text, int32_t low, int32_t high, int32_t& value);
// A whole number as decimal text, with a minus sign when it is below zero: what messages and
// the lines the game writes hold.
std::string wholeNumberText(int64_t value);
