// Every movie under tests/movies/ replayed headless through the real frame loop, its whole
// state dump and a few screens folded into digests and compared with NAME.digest beside the
// movie. Any change of behaviour shows up here; a deliberate one is rerun with
// EGGRUN_UPDATE_DIGESTS=1, which rewrites the digest files for the commit to show and fails
// every test it rewrote, so that such a run is never taken for a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drive/clock.h"
#include "drive/dump.h"
#include "drive/headless.h"
#include "drive/movie.h"
#include "drive/program.h"
#include "files/read_file.h"
#include "shell/assets.h"
#include "shell/game.h"
#include "world/pack.h"
#include "shell/loop.h"
#include "tests/support.h"

namespace {

// Passes per stretch of the state digest: the first stretch that differs is reported.
const int32_t STRETCH_PASSES = 100;
// A new digest runs until the loop ends, or this many passes after the movie's last event.
const int32_t PASSES_AFTER_LAST_EVENT = 500;
const int32_t MOST_PASSES = 100000;
// Screens kept in a digest file, spread over the run.
const int32_t SCREEN_COUNT = 4;

const uint64_t FNV_OFFSET = 14695981039346656037ull;
const uint64_t FNV_PRIME = 1099511628211ull;

uint64_t fnv(uint64_t hash, const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= FNV_PRIME;
    }
    return hash;
}

// The screen's palette colours and its 8-bit pixels, row by row without the padding.
uint64_t screenDigest() {
    SDL_Surface* screen = assets.screen;
    uint64_t hash = FNV_OFFSET;
    SDL_Palette* palette = screen->format->palette;
    // Red, green and blue only: the fourth byte of a colour is unused, and sdl12-compat fills
    // it where the classic library leaves 0.
    for (int i = 0; palette != nullptr && i < palette->ncolors; ++i) {
        const SDL_Color& colour = palette->colors[i];
        const Uint8 rgb[3] = {colour.r, colour.g, colour.b};
        hash = fnv(hash, rgb, sizeof rgb);
    }
    const Uint8* pixels = static_cast<const Uint8*>(screen->pixels);
    for (int y = 0; y < screen->h; ++y) hash = fnv(hash, pixels + y * screen->pitch, screen->w);
    return hash;
}

struct Screen {
    int32_t pass;
    uint64_t digest;
};

struct Digest {
    int32_t startLevel = 0;
    int32_t passes = 0;
    std::vector<uint64_t> stretches;  // the state digest chained to the end of each stretch
    std::vector<Screen> screens;
    uint32_t clock = 0;  // the virtual clock after the last pass: every sleep of the run added up
};

std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string moviesDir() { return sourceDir() + "/tests/movies"; }

// The names of the files in the movies folder that end in suffix, without it, in order.
// std::filesystem rather than readdir: a 32-bit readdir fails on a 64-bit host's folder
// (the ARM build's tests run under qemu-arm) and would leave the list silently empty.
std::vector<std::string> namesEndingIn(const std::string& suffix) {
    std::vector<std::string> names;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(moviesDir(), failed)) {
        std::string file = entry.path().filename().string();
        if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names.push_back(file.substr(0, file.size() - suffix.size()));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The names of the movies, without .movie, in order.
std::vector<std::string> movieNames() { return namesEndingIn(".movie"); }

std::string readText(const std::string& path, bool& found) {
    std::string text;
    found = readWholeFile(path, TEST_FILE_MOST_BYTES, text).empty();
    return text;
}

// The start level that the movie's notes give ("Start level N" or "--start-level N"); 0 when
// they name none.
int32_t startLevelFromNotes(const std::string& name) {
    bool found = false;
    std::string notes = readText(moviesDir() + "/" + name + ".txt", found);
    for (const char* phrase : {"--start-level ", "Start level "}) {
        size_t at = notes.find(phrase);
        if (at != std::string::npos) return std::atoi(notes.c_str() + at + std::string(phrase).size());
    }
    return 0;
}

// Reads NAME.digest; returns "" or what is wrong with it.
std::string readDigest(const std::string& path, Digest& digest) {
    bool found = false;
    std::string text = readText(path, found);
    if (!found) return "no digest file " + path;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key, a, b;
        words >> key >> a >> b;
        if (key == "start-level") {
            digest.startLevel = std::atoi(a.c_str());
        } else if (key == "passes") {
            digest.passes = std::atoi(a.c_str());
        } else if (key == "state") {
            digest.stretches.push_back(std::strtoull(b.c_str(), nullptr, 16));
        } else if (key == "screen") {
            digest.screens.push_back({std::atoi(a.c_str()), std::strtoull(b.c_str(), nullptr, 16)});
        } else {
            return path + ": unknown line \"" + line + "\"";
        }
    }
    if (digest.passes <= 0) return path + ": no pass count";
    return "";
}

void writeDigest(const std::string& path, const std::string& name, const Digest& digest) {
    std::ofstream out(path);
    out << "# The state dump and a few screens of " << name << ".movie, replayed headless.\n"
        << "# Rewritten by EGGRUN_UPDATE_DIGESTS=1 after a deliberate change of behaviour.\n"
        << "start-level " << digest.startLevel << "\n"
        << "passes " << digest.passes << "\n";
    for (size_t stretch = 0; stretch < digest.stretches.size(); ++stretch) {
        int32_t first = static_cast<int32_t>(stretch) * STRETCH_PASSES;
        int32_t last = std::min(first + STRETCH_PASSES, digest.passes) - 1;
        out << "state " << first << "-" << last << " " << hex(digest.stretches[stretch]) << "\n";
    }
    for (const Screen& screen : digest.screens) out << "screen " << screen.pass << " " << hex(screen.digest) << "\n";
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

// A few of the screens taken, evenly spread, the last one always among them.
std::vector<Screen> fewScreens(const std::vector<Screen>& taken) {
    std::vector<Screen> chosen;
    int32_t count = static_cast<int32_t>(taken.size());
    for (int32_t part = 1; part <= SCREEN_COUNT; ++part) {
        int32_t index = count * part / SCREEN_COUNT - 1;
        if (index >= 0 && (chosen.empty() || chosen.back().pass != taken[index].pass)) chosen.push_back(taken[index]);
    }
    return chosen;
}

// Replays the movie from program start for at most maxPasses passes (0: until the movie's
// last event and some way past it), or until the loop ends, and digests the run. A screen is
// taken at the end of each stretch and after the last pass. A movie that names a level pack
// plays on it; others on `layouts` when given, else on the built-in eight. drawn 0 replays
// without drawing, as the high-score service does.
Digest replay(const std::string& name, int32_t startLevel, int32_t maxPasses, std::string& error,
              const Pack* layouts = nullptr, int32_t drawn = 1) {
    Digest digest;
    digest.startLevel = startLevel;
    Movie movie;
    std::string path = moviesDir() + "/" + name + ".movie";
    if (!loadMovie(path, movie, error)) {
        error = path + ": " + error;
        return digest;
    }
    if (maxPasses == 0) {
        int32_t lastEvent = movie.events.empty() ? 0 : movie.events.back().pass;
        maxPasses = std::min(lastEvent + PASSES_AFTER_LAST_EVENT, MOST_PASSES);
    }
    if (!playMoviesPack(movie)) {
        error = "the movie's level pack is not in levels/";
        return digest;
    }
    if (movie.packDigest.empty() && layouts != nullptr) playPack(*layouts);
    drawHeadlessFrames(drawn);
    int32_t started = startHeadless(sourceDir().c_str(), startLevel, movie.events);
    drawHeadlessFrames(1);
    if (started != 0) {
        error = "the pictures did not load";
        return digest;
    }
    uint64_t hash = FNV_OFFSET;
    while (programPasses() < maxPasses && !loopDone) {
        int32_t pass = programPasses();
        runHeadlessPass();
        std::string line = stateLine(pass);
        line += '\n';
        hash = fnv(hash, line.data(), line.size());
        bool last = programPasses() == maxPasses || loopDone;
        if ((pass + 1) % STRETCH_PASSES == 0 || last) {
            digest.stretches.push_back(hash);
            digest.screens.push_back({pass, screenDigest()});
        }
    }
    digest.passes = programPasses();
    digest.clock = virtualClockNow();
    stopHeadless();
    playLayouts(nullptr, 0);
    return digest;
}

std::string stretchName(size_t stretch, int32_t passes) {
    int32_t first = static_cast<int32_t>(stretch) * STRETCH_PASSES;
    int32_t last = std::min(first + STRETCH_PASSES, passes) - 1;
    return "passes " + std::to_string(first) + "-" + std::to_string(last);
}

// Fails the test where the run now differs from the stored one: the first stretch of passes
// whose dump differs, the number of passes, each stored screen.
void expectSameRun(const std::string& name, const Digest& stored, const Digest& now, const std::string& hint) {
    for (size_t stretch = 0; stretch < std::max(now.stretches.size(), stored.stretches.size()); ++stretch) {
        bool same = stretch < now.stretches.size() && stretch < stored.stretches.size() &&
                    now.stretches[stretch] == stored.stretches[stretch];
        if (!same) {
            ADD_FAILURE() << name << ".movie: the state dump of " << stretchName(stretch, stored.passes)
                          << " differs first" << hint;
            break;
        }
    }
    EXPECT_EQ(now.passes, stored.passes) << name << ".movie ran a different number of passes" << hint;
    for (const Screen& screen : stored.screens) {
        auto taken = std::find_if(now.screens.begin(), now.screens.end(),
                                  [&](const Screen& s) { return s.pass == screen.pass; });
        if (taken == now.screens.end()) {
            ADD_FAILURE() << name << ".movie: no screen after pass " << screen.pass << " to compare" << hint;
        } else if (taken->digest != screen.digest) {
            ADD_FAILURE() << name << ".movie: the screen after pass " << screen.pass << " differs" << hint;
        }
    }
}

class MovieDigest : public ::testing::TestWithParam<std::string> {};

TEST_P(MovieDigest, MatchesTheStoredDigest) {
    const std::string name = GetParam();
    const std::string path = moviesDir() + "/" + name + ".digest";
    const char* update = std::getenv("EGGRUN_UPDATE_DIGESTS");
    const std::string redo = " (after a deliberate change of behaviour, rerun with EGGRUN_UPDATE_DIGESTS=1 "
                             "and commit the rewritten digest files)";

    if (update != nullptr && std::string(update) == "1") {
        Digest old;
        int32_t startLevel = readDigest(path, old).empty() ? old.startLevel : startLevelFromNotes(name);
        std::string error;
        Digest digest = replay(name, startLevel, 0, error);
        ASSERT_EQ(error, "");
        digest.screens = fewScreens(digest.screens);
        std::string before = readFile(path);
        writeDigest(path, name, digest);
        std::string after = readFile(path);
        // A run that rewrote a digest compared nothing: it never passes, so that a switch left
        // in the shell cannot turn a changed game green.
        ADD_FAILURE() << "EGGRUN_UPDATE_DIGESTS=1 rewrote " << path << (before == after ? " (unchanged)" : " (changed)")
                      << " without comparing; check it with git diff, commit it if the change is meant, "
                      << "and run again without EGGRUN_UPDATE_DIGESTS";
        return;
    }

    Digest stored;
    std::string wrong = readDigest(path, stored);
    ASSERT_EQ(wrong, "") << "the movie " << name << ".movie has no usable digest" << redo;
    std::string error;
    Digest now = replay(name, stored.startLevel, stored.passes, error);
    ASSERT_EQ(error, "");
    expectSameRun(name, stored, now, redo);
}

// The built-in eight written as a level pack and read back play every movie as the built-in
// game does: the same state after every pass and the same screens.
TEST_P(MovieDigest, MatchesWithTheBuiltInLayoutsReadBackAsAPack) {
    const std::string name = GetParam();
    Movie movie;
    std::string unread;
    ASSERT_EQ(loadMovie(moviesDir() + "/" + name + ".movie", movie, unread), 1) << unread;
    if (!movie.packDigest.empty()) GTEST_SKIP() << name << ".movie plays on a pack of its own";
    Digest stored;
    ASSERT_EQ(readDigest(moviesDir() + "/" + name + ".digest", stored), "");
    Pack written, read;
    builtInPack(written, "eggrun");
    std::string fault;
    ASSERT_EQ(readPack(packText(written), read, fault), 1) << fault;
    std::string error;
    Digest now = replay(name, stored.startLevel, stored.passes, error, &read);
    ASSERT_EQ(error, "");
    expectSameRun(name, stored, now, " with the built-in layouts as a pack");
}

// Replayed without drawing, as the high-score service replays a game, every movie reaches the
// same state after every pass as with its frames drawn: drawing changes no state. The sleeps
// (the frame pacing, the captions' pauses, the silent tune's wait) add up to the same time on
// the virtual clock either way.
TEST_P(MovieDigest, MatchesWithoutDrawing) {
    const std::string name = GetParam();
    Digest stored;
    ASSERT_EQ(readDigest(moviesDir() + "/" + name + ".digest", stored), "");
    std::string error;
    Digest drawn = replay(name, stored.startLevel, stored.passes, error);
    ASSERT_EQ(error, "");
    Digest undrawn = replay(name, stored.startLevel, stored.passes, error, nullptr, 0);
    ASSERT_EQ(error, "");
    // No frame was drawn to compare.
    stored.screens.clear();
    expectSameRun(name, stored, undrawn, " without drawing");
    EXPECT_EQ(undrawn.clock, drawn.clock) << name << ".movie: the virtual clock ends elsewhere without drawing";
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// A digest whose movie is gone would never be checked again.
TEST(MovieDigests, EachBelongsToAMovie) {
    std::vector<std::string> movies = movieNames();
    ASSERT_FALSE(movies.empty()) << "no movies found in " << moviesDir();
    for (const std::string& name : namesEndingIn(".digest")) {
        EXPECT_NE(std::find(movies.begin(), movies.end(), name), movies.end()) << name << ".digest has no movie";
    }
}

INSTANTIATE_TEST_SUITE_P(Movies, MovieDigest, ::testing::ValuesIn(movieNames()), testName);

}  // namespace
