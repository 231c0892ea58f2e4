// The handheld's folder for the SD card, laid out by the package target from the game's own
// file tables, and the handheld's game started in it as the menu starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/support.h"

TEST(Handheld, PackageHoldsTheGameItsFilesAndPlaysFromThere) {
    ChildResult built = runChild("cmake --build '" EGGRUN_BINARY_DIR "' --target package");
    ASSERT_EQ(built.status, 0) << built.output;
    ChildResult listed = runChild(programCommand("eggrun-files"));
    ASSERT_EQ(listed.status, 0) << listed.output;

    // Exactly the game, the files it loads and the notes: nothing more goes onto the card.
    std::set<std::string> expected = {"eggrun.gpe", "INSTALL.txt"};
    std::istringstream lines(listed.output);
    for (std::string file; std::getline(lines, file);) expected.insert(file);
    EXPECT_EQ(expected.size(), 2u + 7u + 1u + 8u);  // seven sheets, the icon, eight sounds
    std::string folder = makeTempDir() + "/eggrun";
    std::filesystem::copy(EGGRUN_BINARY_DIR "/package/eggrun", folder, std::filesystem::copy_options::recursive);
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) found.insert(std::filesystem::relative(entry.path(), folder).string());
    }
    EXPECT_EQ(found, expected);

    // Started in its folder as the menu starts it, on the dummy drivers, it plays until it is
    // asked to end (SIGTERM), says nothing, writes no score when no game ended, and finds no
    // menu program to hand over to here.
    ChildResult ran = runChild("cd '" + folder + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                               "timeout --preserve-status -k 1 3 " + childCommand(folder + "/eggrun.gpe"));
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_EQ(ran.output, "");
    EXPECT_FALSE(std::filesystem::exists(folder + "/best-score"));
}
