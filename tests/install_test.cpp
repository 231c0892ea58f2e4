// The installed game: cmake --install into a folder of its own lays it out as Debian lays out a
// game (the game in games/, its data in share/eggrun/), then the game started from another
// folder finds its pictures and sounds, or says where it looked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support.h"

namespace {

// Starts the installed game from `from` on the dummy drivers, with no settings or score of the
// player's. On the dummy drivers nothing ever quits it: once it has shown the title (its screen
// saved to from/title.bmp after the first pass) it is asked to end (SIGTERM), which it does with
// status 0.
ChildResult startInstalled(const std::string& prefix, const std::string& from) {
    const std::string shot = from + "/title.bmp";
    std::filesystem::remove(shot);
    return runUntilShotThenEnd("cd '" + from + "' && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME='" + from +
                                   "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                   childCommand(prefix + "/games/eggrun") + " --shot 1:'" + shot + "'",
                               shot);
}

const int ENDED_ON_REQUEST = 0;

}  // namespace

TEST(Install, InstalledGameRunsFromAnotherFolder) {
    std::string prefix = makeTempDir();
    std::string elsewhere = makeTempDir();
    ChildResult installed = runChild("cmake --install '" EGGRUN_BINARY_DIR "' --prefix '" + prefix + "'");
    ASSERT_EQ(installed.status, 0) << installed.output;
    for (const char* file : {"games/eggrun", "share/eggrun/graphics/start.bmp", "share/eggrun/graphics/icon.bmp",
                             "share/eggrun/sound/tune.wav", "share/applications/eggrun.desktop",
                             "share/icons/hicolor/32x32/apps/eggrun.png", "share/icons/hicolor/48x48/apps/eggrun.png",
                             "share/icons/hicolor/256x256/apps/eggrun.png", "share/icons/hicolor/scalable/apps/eggrun.svg",
                             "share/man/man6/eggrun.6.gz",
                             "share/doc/eggrun/copyright", "share/doc/eggrun/changelog.gz"}) {
        EXPECT_TRUE(std::filesystem::exists(prefix + "/" + file)) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(prefix + "/bin"));
    // The menu entry starts this install's game, wherever the install put it.
    std::string entry = readFile(prefix + "/share/applications/eggrun.desktop");
    EXPECT_NE(entry.find("\nExec=" + prefix + "/games/eggrun\n"), std::string::npos) << entry;

    // It starts, loads every picture and plays until it is asked to end, with no message.
    ChildResult ran = startInstalled(prefix, elsewhere);
    EXPECT_TRUE(std::filesystem::exists(elsewhere + "/title.bmp")) << "the title was never shown\n" << ran.output;
    EXPECT_EQ(ran.status, ENDED_ON_REQUEST) << ran.output;
    EXPECT_EQ(ran.output.find("eggrun"), std::string::npos) << ran.output;

    // The pictures it loads are the installed ones: one taken away is named where it was.
    std::filesystem::remove(prefix + "/share/eggrun/graphics/swans.bmp");
    ChildResult missing = startInstalled(prefix, elsewhere);
    EXPECT_EQ(missing.status, 1) << missing.output;
    EXPECT_NE(missing.output.find(prefix + "/games/../share/eggrun/graphics/swans.bmp"), std::string::npos)
        << missing.output;

    // With none anywhere it names every folder it looked in.
    std::filesystem::remove_all(prefix + "/share/eggrun");
    ChildResult none = startInstalled(prefix, elsewhere);
    EXPECT_EQ(none.status, 1) << none.output;
    for (const std::string& folder : {prefix + "/games", prefix + "/games/../share/eggrun", std::string("working directory")}) {
        EXPECT_NE(none.output.find(folder), std::string::npos) << folder << "\n" << none.output;
    }

    std::filesystem::remove_all(prefix);
    std::filesystem::remove_all(elsewhere);
}
