// The best score file: missing, damaged, unreadable, unwritable, a writer killed at every step,
// and the score kept and shown by the real game through the headless runner.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "drive/best_score.h"
#include "files/best_score_file.h"
#include "shell/game.h"
#include "tests/support.h"

namespace {

// A game that ends with finalScore, and the program that keeps the best score after its pass.
void gameEnds(int32_t finalScore) {
    noteFinalScore(finalScore);
    keepBestScore();
}

class BestScore : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeTempDir();
        path = folder + "/best-score";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
    std::string path;
};

}  // namespace

TEST_F(BestScore, MissingFileIsNoBestScoreAndSaysNothing) {
    testing::internal::CaptureStderr();
    int32_t value = -1;
    EXPECT_EQ(readBestScore(path, value), 0);
    useBestScoreFile(path);
    EXPECT_EQ(bestScore, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(BestScore, DamagedOrUnreadableFileGivesOneLineAndCountsAsMissing) {
    const char* damaged[] = {
        "",                   // empty
        "12",                 // no newline
        "12\n\n",             // more after it
        "abc\n",
        "-5\n",
        " 7\n",
        "2147483648\n",       // beyond a score
        "99999999999999\n",
        "1 2\n",
        "12\0\n",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        writeFile(path, std::string(text, text == damaged[9] ? 4 : std::strlen(text)));
        testing::internal::CaptureStderr();
        bestScore = 77;
        useBestScoreFile(path);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(bestScore, 0);
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    // A folder where the file should be cannot be read as one.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    testing::internal::CaptureStderr();
    useBestScoreFile(path);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bestScore, 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    writeFile(folder + "/good", "2147483647\n");
    int32_t value = 0;
    EXPECT_EQ(readBestScore(folder + "/good", value), 1);
    EXPECT_EQ(value, 2147483647);
}

// Only a higher score is written; the folder is made when missing; no temporary file stays.
TEST_F(BestScore, HigherScoresAreWrittenWhole) {
    std::string deeper = folder + "/data/eggrun/best-score";
    useBestScoreFile(deeper);
    gameEnds(0);
    EXPECT_FALSE(std::filesystem::exists(deeper));
    gameEnds(500);
    EXPECT_EQ(readFile(deeper), "500\n");
    gameEnds(300);
    EXPECT_EQ(readFile(deeper), "500\n");
    EXPECT_EQ(bestScore, 500);
    gameEnds(900);
    EXPECT_EQ(readFile(deeper), "900\n");
    EXPECT_FALSE(std::filesystem::exists(deeper + ".new"));
    useBestScoreFile(deeper);
    EXPECT_EQ(bestScore, 900);
}

// A folder that cannot be made (a file stands in its way) gives one line; the game goes on
// with the score in memory.
TEST_F(BestScore, UnwritableFolderGivesOneLineAndPlayGoesOn) {
    writeFile(folder + "/blocked", "a file, not a folder\n");
    std::string blocked = folder + "/blocked/eggrun/best-score";
    useBestScoreFile(blocked);
    testing::internal::CaptureStderr();
    gameEnds(700);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bestScore, 700);
    EXPECT_NE(said.find(blocked), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // A folder in place of the file: the rename over it fails, and the temporary file goes.
    std::filesystem::create_directory(path);
    writeFile(path + "/inside", "x");
    testing::internal::CaptureStderr();
    EXPECT_EQ(writeBestScore(path, 5), 0);
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

// A writer killed after any step of its write leaves the old score or the new one, never a
// damaged file; the next write goes through over what the killed one left.
TEST_F(BestScore, WriterKilledAtAnyStepLeavesTheOldOrTheNewScore) {
    for (int32_t step = 0; step <= WRITE_ALL_STEPS; ++step) {
        SCOPED_TRACE(step);
        writeFile(path, "500\n");
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeBestScore(path, 123456, step);
            raise(SIGKILL);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        testing::internal::CaptureStderr();
        int32_t value = 0;
        EXPECT_EQ(readBestScore(path, value), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(value, step >= WRITE_RENAME ? 123456 : 500);
        EXPECT_EQ(writeBestScore(path, 654321), 1);
        EXPECT_EQ(readFile(path), "654321\n");
        EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    }
}

// The real game through the headless runner: a game that ends keeps its score, the title shows
// it in its own box and nowhere else, and without --best-score nothing is read or shown.
TEST_F(BestScore, GameKeepsItsScoreAndTheTitleShowsIt) {
    std::string sim = programCommand("eggrun-sim") + " --assets '" + sourceDir() + "'";
    ChildResult played = runChild(sim + " --events '" + sourceDir() + "/tests/movies/lose-every-life.movie' --best-score '" +
                                  path + "'");
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(readFile(path), "50\n");

    std::string plain = folder + "/plain.bmp";
    std::string shown = folder + "/shown.bmp";
    std::string missing = folder + "/missing.bmp";
    writeFile(path, "123456\n");
    ASSERT_EQ(runChild(sim + " --passes 1 --shot 0:'" + plain + "'").status, 0);
    ASSERT_EQ(runChild(sim + " --passes 1 --shot 0:'" + shown + "' --best-score '" + path + "'").status, 0);
    ASSERT_EQ(runChild(sim + " --passes 1 --shot 0:'" + missing + "' --best-score '" + folder + "/none'").status, 0);
    EXPECT_EQ(readFile(plain), readFile(missing));
    EXPECT_EQ(readFile(path), "123456\n");

    openTestScreen();
    SDL_Surface* a = SDL_LoadBMP(plain.c_str());
    SDL_Surface* b = SDL_LoadBMP(shown.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    int changedInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            Uint8 before = static_cast<Uint8*>(a->pixels)[y * a->pitch + x];
            Uint8 after = static_cast<Uint8*>(b->pixels)[y * b->pitch + x];
            if (before == after) continue;
            // The label and the six digits: screen x 100 to 213, lines 226 to 234.
            bool inside = x >= 100 && x < 214 && y >= 226 && y < 235;
            (inside ? changedInside : changedOutside) += 1;
        }
    }
    EXPECT_GT(changedInside, 100);
    EXPECT_EQ(changedOutside, 0);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}
