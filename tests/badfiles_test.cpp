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
#include "shell/wav_check.h"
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
    {"cut inside its samples", 0, halfCut, 0},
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


// Damaged sound headers. Each file is the good one with one thing broken; the header check
// refuses it with its reason before the mixer sees it (0 channels or a rate of 0 crash or hang
// the mixer's conversion), that cue stays silent, and the others load.

void set16(std::string& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

void set32(std::string& bytes, size_t at, uint32_t value) {
    set16(bytes, at, value & 0xffff);
    set16(bytes, at + 2, value >> 16);
}

// Where wavBytes puts each field: the fmt chunk's body at 20, the data chunk at 36.
const size_t WAV_TAG = 20, WAV_CHANNELS = 22, WAV_RATE = 24, WAV_BLOCK = 32, WAV_BITS = 34;
const size_t WAV_FMT_SIZE = 16, WAV_DATA_ID = 36, WAV_DATA_SIZE = 40, WAV_SAMPLES = 44;

struct SoundDamage {
    const char* what;
    void (*spoil)(std::string& bytes);
    const char* reason;  // a piece of the message
};

const SoundDamage SOUND_DAMAGES[] = {
    {"0 channels", [](std::string& b) { set16(b, WAV_CHANNELS, 0); }, "0 channels"},
    {"3 channels", [](std::string& b) { set16(b, WAV_CHANNELS, 3); }, "3 channels"},
    {"a rate of 0", [](std::string& b) { set32(b, WAV_RATE, 0); }, "a rate of 0 Hz"},
    {"a rate of 3999", [](std::string& b) { set32(b, WAV_RATE, 3999); }, "a rate of 3999 Hz"},
    {"a rate of 48001", [](std::string& b) { set32(b, WAV_RATE, 48001); }, "a rate of 48001 Hz"},
    {"the largest rate", [](std::string& b) { set32(b, WAV_RATE, 0xffffffff); }, "a rate of 4294967295 Hz"},
    {"0 bits", [](std::string& b) { set16(b, WAV_BITS, 0); }, "0 bits per sample"},
    {"24 bits", [](std::string& b) { set16(b, WAV_BITS, 24); set16(b, WAV_BLOCK, 3); }, "24 bits per sample"},
    {"ADPCM", [](std::string& b) { set16(b, WAV_TAG, 2); }, "not plain PCM"},
    {"the extensible format", [](std::string& b) { set16(b, WAV_TAG, 0xfffe); }, "not plain PCM"},
    {"a block size of 0", [](std::string& b) { set16(b, WAV_BLOCK, 0); }, "a block size of 0 bytes"},
    {"a block size of 4", [](std::string& b) { set16(b, WAV_BLOCK, 4); }, "a block size of 4 bytes"},
    {"a fmt chunk of 14 bytes", [](std::string& b) { set32(b, WAV_FMT_SIZE, 14); }, "too short"},
    {"a fmt chunk of 2^32 - 16 bytes", [](std::string& b) { set32(b, WAV_FMT_SIZE, 0xfffffff0); },
     "a chunk runs past the end"},
    {"cut inside the fmt chunk", [](std::string& b) { b.resize(30); }, "a chunk runs past the end"},
    {"cut after the RIFF header", [](std::string& b) { b.resize(12); }, "no fmt chunk"},
    {"no data chunk", [](std::string& b) { b.replace(WAV_DATA_ID, 4, "dat_"); }, "no data chunk"},
    {"the fmt chunk renamed", [](std::string& b) { b.replace(12, 4, "fmt_"); }, "data chunk comes before"},
    {"data before fmt", [](std::string& b) { b = b.substr(0, 12) + b.substr(WAV_DATA_ID) + b.substr(12, 24); },
     "data chunk comes before"},
    {"data one byte longer than the file", [](std::string& b) { set32(b, WAV_DATA_SIZE, b.size() - WAV_SAMPLES + 1); },
     "data chunk runs past the end"},
    {"data of 2^32 - 1 bytes", [](std::string& b) { set32(b, WAV_DATA_SIZE, 0xffffffff); },
     "data chunk runs past the end"},
    {"cut inside its samples", [](std::string& b) { b.resize(b.size() / 2); }, "data chunk runs past the end"},
    {"no samples", [](std::string& b) { set32(b, WAV_DATA_SIZE, 0); b.resize(WAV_SAMPLES); }, "holds no samples"},
    {"big-endian RIFX", [](std::string& b) { b.replace(0, 4, "RIFX"); }, "not a RIFF WAVE file"},
    {"not WAVE", [](std::string& b) { b.replace(8, 4, "AVI "); }, "not a RIFF WAVE file"},
    // Classic SDL 1.2 takes this for a header without a size, and reads the chunks from offset 8
    // (the fuzzer found it: "WAVE" read as a chunk of some hundreds of MB).
    {"a RIFF size that reads WAVE", [](std::string& b) { b.replace(4, 4, "WAVE"); }, "RIFF size reads as"},
    // Classic SDL 1.2 reads no padding byte after a chunk of odd size: it reads the next chunk's
    // header one byte late. The second file (found by the fuzzer) makes it ask for about 4 GB.
    {"a padded LIST chunk of odd size",
     [](std::string& b) { b.insert(WAV_DATA_ID, std::string("LIST\3\0\0\0abc\0", 12)); }, "a chunk of odd size"},
    {"a padded chunk of odd size, then one that misleads",
     [](std::string& b) { b.insert(WAV_DATA_ID, std::string("LIST\3\0\0\0abc\0ata@\0\0\0\0", 20)); },
     "a chunk of odd size"},
};

// Files that are unusual but sound: the mixer takes each, and the check lets it through.
const SoundDamage SOUND_VARIANTS[] = {
    {"8-bit stereo at 48000 Hz",
     [](std::string& b) { set16(b, WAV_CHANNELS, 2); set16(b, WAV_BITS, 8); set32(b, WAV_RATE, 48000); }, ""},
    {"16-bit stereo at 4000 Hz",
     [](std::string& b) { set16(b, WAV_CHANNELS, 2); set16(b, WAV_BLOCK, 4); set32(b, WAV_RATE, 4000); }, ""},
    {"a RIFF size of 0", [](std::string& b) { set32(b, 4, 0); }, ""},
    {"a fact chunk before the fmt chunk", [](std::string& b) { b.insert(12, std::string("fact\4\0\0\0\0\0\0\0", 12)); },
     ""},
};

TEST(BadFiles, DamagedSoundHeadersAreRefusedWithTheirReason) {
    std::string good = wavBytes(SOUND_MS);
    auto faultOf = [](const std::string& bytes) {
        return wavFault(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    };
    EXPECT_EQ(faultOf(good), "");
    for (const SoundDamage& damage : SOUND_DAMAGES) {
        std::string bytes = good;
        damage.spoil(bytes);
        EXPECT_NE(faultOf(bytes).find(damage.reason), std::string::npos)
            << damage.what << ": \"" << faultOf(bytes) << "\"";
    }
    for (const SoundDamage& variant : SOUND_VARIANTS) {
        std::string bytes = good;
        variant.spoil(bytes);
        EXPECT_EQ(faultOf(bytes), "") << variant.what;
    }
    for (const char* name : SOUNDS) EXPECT_EQ(faultOf(readFile(soundPath(sourceDir(), name))), "") << name;
}

// Through start-up with the mixer open: the damaged jump sound stays silent, the rest play,
// and the sound variants all load.
TEST(BadFiles, DamagedSoundLeavesOnlyItsCueSilent) {
    alarm(WATCHDOG_SECONDS);
    std::string folder = gameFolder();
    std::string path = soundPath(folder, "jump");
    std::string good = readFile(path);
    auto startWith = [&](const SoundDamage& damage) {
        std::string bytes = good;
        damage.spoil(bytes);
        writeFile(path, bytes);
        SDL_Quit();
        StartupOptions options = {folder.c_str(), 1};
        return startUp(options) == 0;
    };
    for (const SoundDamage& damage : SOUND_DAMAGES) {
        ASSERT_TRUE(startWith(damage)) << damage.what;
        EXPECT_EQ(assets.jumpSound, nullptr) << damage.what;
        playCue(CUE_JUMP);
        EXPECT_EQ(isCuePlaying(CUE_JUMP), 0) << damage.what;
        playCue(CUE_FALL);
        EXPECT_EQ(isCuePlaying(CUE_FALL), 1) << damage.what;
        releaseAssets();
    }
    for (const SoundDamage& variant : SOUND_VARIANTS) {
        ASSERT_TRUE(startWith(variant)) << variant.what;
        EXPECT_NE(assets.jumpSound, nullptr) << variant.what;
        releaseAssets();
    }
    std::filesystem::remove_all(folder);
    alarm(0);
}

// The game binary names the damaged file and why, on one line, and plays on without it.
TEST(BadFiles, TheGameNamesADamagedSoundAndRunsOn) {
    std::string folder = gameFolder();
    std::string path = soundPath(folder, "jump");
    std::string bytes = readFile(path);
    set16(bytes, WAV_CHANNELS, 0);
    writeFile(path, bytes);
    ChildResult result = runChild("cd " + folder + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 2 " +
                                  programCommand("eggrun"));
    EXPECT_EQ(result.status, 128 + SIGKILL) << result.output;
    const std::string line = "eggrun: cannot load sound sound/jump.wav: 0 channels; a sound has 1 or 2\n";
    EXPECT_EQ(result.output.substr(0, line.size()), line);
    EXPECT_EQ(result.output.find("eggrun:", 1), std::string::npos) << result.output;
    std::filesystem::remove_all(folder);
}

}  // namespace
