// Whole numbers written by people or tools.
#include "files/whole_number.h"

#include <stdio.h>

// The longest number text taken, leading zeros and all.
static const size_t MAX_NUMBER_CHARACTERS = 12;

int readWholeNumber(const std::string& text, int32_t low, int32_t high, int32_t& value) {
    if (text.empty() || text.size() > MAX_NUMBER_CHARACTERS) return 0;
    // Twelve digits always fit in 64 bits.
    int64_t total = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return 0;
        total = total * 10 + (c - '0');
    }
    if (total < low || total > high) return 0;
    value = static_cast<int32_t>(total);
    return 1;
}

std::string wholeNumberText(int64_t value) {
    // A sign and 19 digits at the most, and the end.
    char text[24];
    snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return text;
}
