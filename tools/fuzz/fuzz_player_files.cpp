// Fuzzes the two files a player edits or keeps by hand: the desktop's pad mapping (each line
// applied or left out with a message, the mapping always within its bounds) and the best score
// file (a score or nothing, never a negative one). The first byte chooses which.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/gamepad.h"
#include "files/best_score_file.h"

// The mapping reader names every line it leaves out; the fuzzer needs none of that.
static FILE* unheard = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    unheard = std::fopen("/dev/null", "w");
    if (unheard == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        resetPadMapping();
        int32_t leftOut = applyPadMapping(text, "fuzz", unheard);
        if (leftOut < 0) std::abort();
        // A pad button stands for nothing, a handheld button (0 to 18) or one of the front
        // end's own actions (pause, mute, the practice chooser, the keys screen).
        for (int32_t button : padMapping.button) {
            int32_t handheld = button >= PAD_NO_BUTTON && button <= 18;
            int32_t frontEnd = button >= PAD_PAUSE && button <= PAD_KEYS;
            if (!handheld && !frontEnd) std::abort();
        }
        if (padMapping.stickAcross == padMapping.stickDown || padMapping.deadZone < 0 || padMapping.deadZone > 32767) {
            std::abort();
        }
    } else {
        int32_t value = -1;
        if (bestScoreFromText(text.data(), static_cast<int32_t>(text.size()), value) && value < 0) std::abort();
    }
    return 0;
}
