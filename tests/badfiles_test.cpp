// Bad picture and sound files, no audio device and no joystick. A picture that cannot be used
// ends the game with a message naming it and status 1, never a crash; a sound that cannot be
// used leaves its cue silent and the game plays on, and a lost life never waits for it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "tests/support.h"

namespace {

const char* const SHEETS[] = {"start", "blocks", "frontend", "numbers", "runner", "swans", "quillo"};
const char* const SOUNDS[] = {"leftrite", "fall", "jump", "updown", "egg", "grain", "tune", "applause"};

const int SHEET_SIZE = 64;
const int SOUND_RATE = 11025;
// Long enough to be surely still playing when a test asks, however fast the audio driver runs.
const int SOUND_MS = 1000;
const int TUNE_MS = 200;
// A whole run of a test with sound must end long before this, or the test fails.
const unsigned WATCHDOG_SECONDS = 60;

struct Rgb {
    Uint8 r, g, b;
};
const Rgb RED = {255, 0, 0};

void put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A BMP at any depth the format has: 1, 4 and 8 bits with a palette (black, then the colour),
// 16 (5-5-5), 24 and 32 bits without. The left half is black, the right half the colour. A height below 0
// stores the rows top-down; heightField, when not 0, is written instead of the height.
std::string bmpBytes(int width, int height, int bits, Rgb colour, int32_t heightField = 0) {
    int rows = height < 0 ? -height : height;
    int paletteSize = bits <= 8 ? (1 << bits) : 0;
    int rowBytes = (width * bits + 31) / 32 * 4;
    std::string pixels;
    for (int y = 0; y < rows; ++y) {
        std::string row(rowBytes, '\0');
        for (int x = width / 2; x < width; ++x) {
            if (bits == 16) {
                uint32_t value = (colour.r >> 3) << 10 | (colour.g >> 3) << 5 | colour.b >> 3;
                row[x * 2] = static_cast<char>(value & 0xff);
                row[x * 2 + 1] = static_cast<char>(value >> 8);
            } else if (bits == 24 || bits == 32) {
                int at = x * bits / 8;
                row[at] = static_cast<char>(colour.b);
                row[at + 1] = static_cast<char>(colour.g);
                row[at + 2] = static_cast<char>(colour.r);
            } else {
                // Palette index 1 at every depth.
                int bit = x * bits + bits - 1;
                row[bit / 8] = static_cast<char>(row[bit / 8] | (0x80 >> (bit % 8)));
            }
        }
        pixels += row;
    }
    std::string palette;
    for (int i = 0; i < paletteSize; ++i) {
        Rgb entry = i == 1 ? colour : Rgb{0, 0, 0};
        palette += static_cast<char>(entry.b);
        palette += static_cast<char>(entry.g);
        palette += static_cast<char>(entry.r);
        palette += '\0';
    }
    const uint32_t headerSize = 14 + 40;
    std::string out = "BM";
    put32(out, headerSize + palette.size() + pixels.size());
    put32(out, 0);
    put32(out, headerSize + palette.size());
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(heightField != 0 ? heightField : height));
    put16(out, 1);
    put16(out, bits);
    put32(out, 0);  // no compression
    put32(out, pixels.size());
    put32(out, 2835);
    put32(out, 2835);
    put32(out, paletteSize);
    put32(out, 0);
    return out + palette + pixels;
}

// A 16-bit mono WAV of the given length, a quiet square wave.
std::string wavBytes(int milliseconds) {
    std::string samples;
    int count = SOUND_RATE * milliseconds / 1000;
    for (int i = 0; i < count; ++i) put16(samples, (i / 20) % 2 ? 0x0400 : 0xfc00);
    std::string out = "RIFF";
    put32(out, 36 + samples.size());
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, SOUND_RATE);
    put32(out, SOUND_RATE * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, samples.size());
    return out + samples;
}

std::string picturePath(const std::string& folder, const char* name) {
    return folder + "/graphics/" + name + ".bmp";
}

std::string soundPath(const std::string& folder, const char* name) { return folder + "/sound/" + name + ".wav"; }

// A folder with every picture (8-bit unless told) and every sound the game loads.
std::string gameFolder(int bits = 8) {
    std::string folder = makeTempDir();
    std::filesystem::create_directory(folder + "/graphics");
    std::filesystem::create_directory(folder + "/sound");
    for (const char* name : SHEETS) writeFile(picturePath(folder, name), bmpBytes(SHEET_SIZE, SHEET_SIZE, bits, RED));
    for (const char* name : SOUNDS) {
        writeFile(soundPath(folder, name), wavBytes(std::string(name) == "tune" ? TUNE_MS : SOUND_MS));
    }
    return folder;
}

// The game started in folder; a game that does start is stopped after a while, since nothing
// here quits it.
std::string gameCommand(const std::string& folder) {
    return "cd " + folder + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 10 " +
           programCommand("eggrun");
}

// The ways a file goes bad, each turning the good file's bytes into the bad one's; remove set
// means the file is not there at all. mayLoad: some SDL builds take what is there (SDL 2 plays
// a WAV cut inside its samples as far as it goes).
struct Spoil {
    const char* what;
    int remove;
    std::string (*bytes)(const std::string& good);
    int mayLoad;
};

std::string emptyFile(const std::string&) { return ""; }
std::string headerCut(const std::string& good) { return good.substr(0, 20); }
std::string halfCut(const std::string& good) { return good.substr(0, good.size() / 2); }
std::string notThatKind(const std::string&) { return "these are not the bytes of a picture or a sound\n"; }
// A top-down picture 2^31 rows high: SDL takes it and makes a sheet of negative height.
std::string impossibleHeight(const std::string&) { return bmpBytes(4, 1, 8, RED, INT32_MIN); }
// Deeper pictures: SDL reads them, but their keys and blits differ between SDL builds.
std::string sixteenBits(const std::string&) { return bmpBytes(SHEET_SIZE, SHEET_SIZE, 16, RED); }
std::string twentyFourBits(const std::string&) { return bmpBytes(SHEET_SIZE, SHEET_SIZE, 24, RED); }
std::string thirtyTwoBits(const std::string&) { return bmpBytes(SHEET_SIZE, SHEET_SIZE, 32, RED); }

const Spoil PICTURE_SPOILS[] = {
    {"missing", 1, nullptr, 0},
    {"empty", 0, emptyFile, 0},
    {"cut inside its header", 0, headerCut, 0},
    {"cut inside its pixels", 0, halfCut, 0},
    {"not a BMP", 0, notThatKind, 0},
    {"2^31 rows high", 0, impossibleHeight, 0},
    {"16 bits per pixel", 0, sixteenBits, 0},
    {"24 bits per pixel", 0, twentyFourBits, 0},
    {"32 bits per pixel", 0, thirtyTwoBits, 0},
};

void spoilFile(const std::string& path, const Spoil& spoil) {
    if (spoil.remove) {
        std::remove(path.c_str());
    } else {
        writeFile(path, spoil.bytes(readFile(path)));
    }
}

// Every way of going bad on the first sheet and on the last, a keyed one; and every sheet missing.
TEST(BadFiles, UnusablePictureIsNamedAndEndsTheGameWithStatusOne) {
    std::string folder = gameFolder();
    for (const Spoil& spoil : PICTURE_SPOILS) {
        for (const char* name : SHEETS) {
            if (!spoil.remove && name != SHEETS[0] && name != SHEETS[6]) continue;
            std::string path = picturePath(folder, name);
            std::string good = readFile(path);
            spoilFile(path, spoil);
            ChildResult result = runChild(gameCommand(folder));
            EXPECT_EQ(result.status, 1) << name << " " << spoil.what << ":\n" << result.output;
            EXPECT_NE(result.output.find("graphics/" + std::string(name) + ".bmp"), std::string::npos)
                << name << " " << spoil.what << ":\n" << result.output;
            writeFile(path, good);
        }
    }
    std::filesystem::remove_all(folder + "/graphics");
    ChildResult result = runChild(gameCommand(folder));
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("graphics/start.bmp"), std::string::npos) << result.output;
    std::filesystem::remove_all(folder);
}

// Pictures of 1 and 4 bits per pixel, which SDL widens to 8, are drawn in the screen's
// colours, and the keyed sheets still leave black out.
TEST(BadFiles, PicturesOfFewerBitsAreDrawnInTheScreensColours) {
    for (int bits : {1, 4}) {
        std::string folder = gameFolder(bits);
        SDL_Quit();
        StartupOptions options = {folder.c_str(), 0};
        ASSERT_EQ(startUp(options), 0) << bits << " bits";
        Uint8 red = static_cast<Uint8>(SDL_MapRGB(assets.screen->format, RED.r, RED.g, RED.b));
        const Uint8 background = 0x03;
        // Drawn at the screen's corner, unscaled: sheet pixel (x, y) lands on screen pixel (x, y).
        const int black = SHEET_SIZE / 4;
        const int coloured = SHEET_SIZE * 3 / 4;

        SDL_FillRect(assets.screen, nullptr, background);
        drawSprite(assets.startSheet, assets.screen, 0, 0, 0, 0, SHEET_SIZE, SHEET_SIZE);
        EXPECT_EQ(screenPixel(black, 10), 0) << bits << " bits: an unkeyed sheet draws its black";
        EXPECT_EQ(screenPixel(coloured, 10), red) << bits << " bits";

        SDL_FillRect(assets.screen, nullptr, background);
        drawSprite(assets.runnerSheet, assets.screen, 0, 0, 0, 0, SHEET_SIZE, SHEET_SIZE);
        EXPECT_EQ(screenPixel(black, 10), background) << bits << " bits: a keyed sheet leaves black out";
        EXPECT_EQ(screenPixel(coloured, 10), red) << bits << " bits";
        releaseAssets();

        // And the whole game runs on them.
        std::string movie = folder + "/start.movie";
        writeFile(movie, "1 keydown tab\n2 keyup tab\n10 keydown right\n40 keydown space\n");
        ChildResult result = runChild("SDL_VIDEODRIVER=dummy " + programCommand("eggrun-sim") + " --assets " +
                                      folder + " --events " + movie + " --passes 80");
        EXPECT_EQ(result.status, 0) << bits << " bits:\n" << result.output;
        std::filesystem::remove_all(folder);
    }
}

// Runs a lost life through the frame loop on the virtual clock: it must come back.
void loseALife() {
    useVirtualClock();
    useScriptedEvents();
    resetFrameLoop();
    setUpPlay(0);
    gameState = STATE_LIFE_LOST;
    runFramePass();
    EXPECT_EQ(gameState, STATE_GET_READY);
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(isCuePlaying(CUE_LIFE_LOST), 0);
}

const Spoil SOUND_SPOILS[] = {
    {"missing", 1, nullptr, 0},
    {"empty", 0, emptyFile, 0},
    {"cut inside its header", 0, headerCut, 0},
    {"cut inside its samples", 0, halfCut, 1},
    {"not a WAV", 0, notThatKind, 0},
};

TEST(BadFiles, UnusableSoundsLeaveTheirCuesSilentAndALostLifeEnds) {
    alarm(WATCHDOG_SECONDS);
    for (const Spoil& spoil : SOUND_SPOILS) {
        std::string folder = gameFolder();
        for (const char* name : SOUNDS) spoilFile(soundPath(folder, name), spoil);
        SDL_Quit();
        StartupOptions options = {folder.c_str(), 1};
        ASSERT_EQ(startUp(options), 0) << spoil.what;
        Mix_Chunk* const chunks[] = {assets.leftriteSound, assets.fallSound, assets.jumpSound, assets.updownSound,
                                     assets.eggSound, assets.grainSound, assets.tuneSound, assets.applauseSound};
        for (int cue = 0; cue < CUE_COUNT; ++cue) {
            playCue(static_cast<Cue>(cue));
            if (spoil.mayLoad) continue;
            EXPECT_EQ(isCuePlaying(static_cast<Cue>(cue)), 0) << spoil.what << ", cue " << cue;
        }
        if (!spoil.mayLoad) {
            for (Mix_Chunk* chunk : chunks) EXPECT_EQ(chunk, nullptr) << spoil.what;
        }
        loseALife();
        releaseAssets();
        std::filesystem::remove_all(folder);
    }
    alarm(0);
}

TEST(BadFiles, WithoutTheSoundFolderTheGameStartsSilent) {
    alarm(WATCHDOG_SECONDS);
    std::string folder = gameFolder();
    std::filesystem::remove_all(folder + "/sound");
    SDL_Quit();
    StartupOptions options = {folder.c_str(), 1};
    ASSERT_EQ(startUp(options), 0);
    EXPECT_EQ(assets.tuneSound, nullptr);
    loseALife();
    releaseAssets();
    std::filesystem::remove_all(folder);
    alarm(0);
}

// The good files for contrast: the cues play, and the lost life waits for its tune to end.
TEST(BadFiles, GoodSoundsPlayAndTheLostLifeWaitsForItsTune) {
    alarm(WATCHDOG_SECONDS);
    std::string folder = gameFolder();
    SDL_Quit();
    StartupOptions options = {folder.c_str(), 1};
    ASSERT_EQ(startUp(options), 0);
    ASSERT_NE(assets.tuneSound, nullptr);
    playCue(CUE_JUMP);
    EXPECT_EQ(isCuePlaying(CUE_JUMP), 1);
    loseALife();
    releaseAssets();
    std::filesystem::remove_all(folder);
    alarm(0);
}

TEST(BadFiles, WithoutAnAudioDeviceEveryCueIsSilent) {
    alarm(WATCHDOG_SECONDS);
    std::string folder = gameFolder();
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SDL_Quit();
    StartupOptions options = {folder.c_str(), 1};
    ASSERT_EQ(startUp(options), 0);
    EXPECT_EQ(assets.tuneSound, nullptr);
    for (int cue = 0; cue < CUE_COUNT; ++cue) playCue(static_cast<Cue>(cue));
    changeVolume(-1);
    loseALife();
    releaseAssets();
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    std::filesystem::remove_all(folder);
    alarm(0);
}

TEST(BadFiles, WithoutAJoystickTheKeyboardStartsAGame) {
    std::string folder = gameFolder();
    SDL_Quit();
    StartupOptions options = {folder.c_str(), 0};
    ASSERT_EQ(startUp(options), 0);
    if (SDL_NumJoysticks() > 0) {
        releaseAssets();
        GTEST_SKIP() << "this machine has a joystick";
    }
    useVirtualClock();
    useScriptedEvents();
    resetFrameLoop();
    gameState = STATE_TITLE;
    SDL_Event tab = {};
    tab.type = SDL_KEYDOWN;
    tab.key.keysym.sym = SDLK_TAB;
    queueScriptedEvent(tab);
    runFramePass();
    EXPECT_EQ(gameState, STATE_GET_READY);
    releaseAssets();
    std::filesystem::remove_all(folder);
}

// The game binary itself, with its sound: it keeps running (until stopped here) without an
// audio device or without its sounds, instead of ending or crashing.
TEST(BadFiles, TheGameRunsWithoutAudioDeviceOrSounds) {
    std::string folder = gameFolder();
    const std::string stopAfterAWhile = "timeout -s KILL 2 ";
    ChildResult noDevice = runChild("cd " + folder + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver " +
                                    stopAfterAWhile + programCommand("eggrun"));
    EXPECT_EQ(noDevice.status, 128 + SIGKILL) << noDevice.output;
    std::filesystem::remove_all(folder + "/sound");
    ChildResult noSounds = runChild("cd " + folder + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                    stopAfterAWhile + programCommand("eggrun"));
    EXPECT_EQ(noSounds.status, 128 + SIGKILL) << noSounds.output;
    std::filesystem::remove_all(folder);
}

}  // namespace
