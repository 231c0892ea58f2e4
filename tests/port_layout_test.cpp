// The PortMaster port's own files for the pads: the layout it ships (port/files/gamepad.txt),
// where every line reads and each of sdl12-compat's game-controller buttons presses the handheld
// button the port's README promises; and any gptokeyb mapping it ships, read as gptokeyb reads it.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "desktop/gamepad.h"
#include "shell/controls.h"

namespace {

struct ControllerButton {
    int32_t padButton;       // as sdl12-compat numbers a game controller's buttons
    int32_t handheldButton;  // what the port's layout makes of it
    const char* name;
};

const ControllerButton PORT_LAYOUT[] = {
    {0, BUTTON_A, "A"},
    {1, BUTTON_A, "B"},
    {2, BUTTON_A, "X"},
    {3, BUTTON_A, "Y"},
    {4, BUTTON_SELECT, "Back"},
    {5, PAD_NO_BUTTON, "Guide"},
    {6, BUTTON_START, "Start"},
    {7, PAD_NO_BUTTON, "left stick"},
    {8, PAD_NO_BUTTON, "right stick"},
    {9, PAD_PRACTICE, "left shoulder"},  // the title's practice chooser
    {10, PAD_KEYS, "right shoulder"},     // the title's keys screen
    {11, BUTTON_UP, "d-pad up"},
    {12, BUTTON_DOWN, "d-pad down"},
    {13, BUTTON_LEFT, "d-pad left"},
    {14, BUTTON_RIGHT, "d-pad right"},
};

}  // namespace

TEST(PortLayout, EveryControllerButtonDoesWhatTheReadmeSays) {
    // The port asks sdl12-compat for SDL 2's game-controller layout.
    setPadFamily(PAD_FAMILY_CONTROLLER);
    useDesktopGamepads();
    std::string path = std::string(EGGRUN_SOURCE_DIR) + "/port/files/gamepad.txt";
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr) << path << " is missing";
    std::fclose(file);
    ASSERT_EQ(loadPadMapping(path.c_str()), 0) << path << " has lines the game leaves out";
    for (const ControllerButton& button : PORT_LAYOUT) {
        EXPECT_EQ(padMapping.button[button.padButton], button.handheldButton) << button.name;
    }
    EXPECT_EQ(padMapping.stickAcross, 0);
    EXPECT_EQ(padMapping.stickDown, 1);
}

namespace {

typedef std::vector<std::pair<std::string, std::string> > MappingPairs;

// The pairs as gptokeyb takes them from its file: fscanf with "%s = %s" until the end, where
// whitespace in the format also eats newlines, so a line with no value takes the next line's
// key as its value and every pair after it shifts.
MappingPairs pairsAsGptokeybReads(FILE* file) {
    MappingPairs pairs;
    char key[256];
    char value[256];
    int read;
    while ((read = std::fscanf(file, "%255s = %255s", key, value)) != EOF) {
        if (read == 2) pairs.push_back(std::make_pair(std::string(key), std::string(value)));
    }
    return pairs;
}

// The pairs as a person reads the file: one "key = value" a line; a line short of either side
// gives an empty one.
MappingPairs pairsLineByLine(FILE* file) {
    MappingPairs pairs;
    char line[512];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        char key[256] = "";
        char value[256] = "";
        if (std::sscanf(line, "%255s", key) != 1) continue;
        std::sscanf(line, "%*[^=]= %255s", value);
        pairs.push_back(std::make_pair(std::string(key), std::string(value)));
    }
    return pairs;
}

std::string describe(const MappingPairs& pairs) {
    std::string text;
    for (size_t i = 0; i < pairs.size(); ++i) text += pairs[i].first + " = " + pairs[i].second + "\n";
    return text;
}

// Reads the text both ways through a temporary file.
void readBothWays(const std::string& text, MappingPairs& gptokeyb, MappingPairs& lines) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::rewind(file);
    gptokeyb = pairsAsGptokeybReads(file);
    std::rewind(file);
    lines = pairsLineByLine(file);
    std::fclose(file);
}

}  // namespace

// The two readings agree on a full file and part ways, as gptokeyb does, once a value is left
// empty: "back =" swallows "start" and the pairs after it shift by one.
TEST(PortLayout, GptokeybReadingShiftsPairsAfterAnEmptyValue) {
    MappingPairs gptokeyb, lines;
    readBothWays("back = esc\nstart = enter\nup = up\n", gptokeyb, lines);
    EXPECT_EQ(describe(gptokeyb), "back = esc\nstart = enter\nup = up\n");
    EXPECT_EQ(describe(gptokeyb), describe(lines));

    readBothWays("back =\nstart =\nguide =\na =\nb =\nup =\ndown =\nleft =\n", gptokeyb, lines);
    EXPECT_EQ(describe(gptokeyb), "back = start\nguide = a\nb = up\ndown = left\n");
    EXPECT_NE(describe(gptokeyb), describe(lines));
}

// Every gptokeyb mapping the port ships reads the same way to gptokeyb as line by line, with a
// value on every line.
TEST(PortLayout, EveryShippedGptokeybMappingReadsAsWritten) {
    std::string folder = std::string(EGGRUN_SOURCE_DIR) + "/port/files";
    DIR* directory = opendir(folder.c_str());
    ASSERT_NE(directory, nullptr) << folder << " is missing";
    std::vector<std::string> mappings;
    while (struct dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name.size() > 5 && name.find(".gptk") != std::string::npos) mappings.push_back(folder + "/" + name);
    }
    closedir(directory);
    for (size_t i = 0; i < mappings.size(); ++i) {
        SCOPED_TRACE(mappings[i]);
        FILE* file = std::fopen(mappings[i].c_str(), "r");
        ASSERT_NE(file, nullptr);
        MappingPairs gptokeyb = pairsAsGptokeybReads(file);
        std::rewind(file);
        MappingPairs lines = pairsLineByLine(file);
        std::fclose(file);
        EXPECT_EQ(describe(gptokeyb), describe(lines)) << "gptokeyb reads other pairs than the lines say";
        for (size_t j = 0; j < lines.size(); ++j) {
            EXPECT_FALSE(lines[j].second.empty()) << lines[j].first << " has no value";
        }
    }
}
