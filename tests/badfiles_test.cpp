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
#include <string>

#include <unistd.h>

#include "draw/sprite.h"
#include "drive/clock.h"
#include "drive/input.h"
#include "files/wav_check.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/cues.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/platform.h"
#include "tests/support.h"

namespace {

// A whole run of a test with sound must end long before this, or the test fails.
const unsigned WATCHDOG_SECONDS = 60;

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
std::string impossibleHeight(const std::string&) { return bmpBytes(4, 1, 8, STAND_IN_COLOUR, INT32_MIN); }
// Deeper pictures: SDL reads them, but their keys and blits differ between SDL builds.
std::string sixteenBits(const std::string&) { return bmpBytes(STAND_IN_SIZE, STAND_IN_SIZE, 16, STAND_IN_COLOUR); }
std::string twentyFourBits(const std::string&) { return bmpBytes(STAND_IN_SIZE, STAND_IN_SIZE, 24, STAND_IN_COLOUR); }
std::string thirtyTwoBits(const std::string&) { return bmpBytes(STAND_IN_SIZE, STAND_IN_SIZE, 32, STAND_IN_COLOUR); }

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
    std::string folder = makeStandInFolder(WITH_SOUNDS);
    for (const Spoil& spoil : PICTURE_SPOILS) {
        for (const SheetFile& sheet : SHEET_FILES) {
            const char* name = sheet.path;
            if (!spoil.remove && &sheet != &SHEET_FILES[0] && &sheet != &SHEET_FILES[SHEET_COUNT - 1]) continue;
            std::string path = folder + "/" + name;
            std::string good = readFile(path);
            spoilFile(path, spoil);
            ChildResult result = runChild(gameCommand(folder));
            EXPECT_EQ(result.status, 1) << name << " " << spoil.what << ":\n" << result.output;
            EXPECT_NE(result.output.find(name), std::string::npos)
                << name << " " << spoil.what << ":\n" << result.output;
            writeFile(path, good);
        }
    }
    std::filesystem::remove_all(folder + "/graphics");
    ChildResult result = runChild(gameCommand(folder));
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("graphics/start.bmp"), std::string::npos) << result.output;
}

// Pictures of 1 and 4 bits per pixel, which SDL widens to 8, are drawn in the screen's
// colours, and the keyed sheets still leave black out.
TEST(BadFiles, PicturesOfFewerBitsAreDrawnInTheScreensColours) {
    for (int bits : {1, 4}) {
        std::string folder = makeStandInFolder(WITH_SOUNDS, bits);
        SDL_Quit();
        StartupOptions options = {folder.c_str(), 0};
        ASSERT_EQ(startUp(options), 0) << bits << " bits";
        const Rgb& colour = STAND_IN_COLOUR;
        Uint8 red = static_cast<Uint8>(SDL_MapRGB(assets.screen->format, colour.r, colour.g, colour.b));
        const Uint8 background = 0x03;
        // Drawn at the screen's corner, unscaled: sheet pixel (x, y) lands on screen pixel (x, y).
        const int black = STAND_IN_SIZE / 4;
        const int coloured = STAND_IN_SIZE * 3 / 4;

        SDL_FillRect(assets.screen, nullptr, background);
        drawSprite(assets.startSheet, assets.screen, 0, 0, 0, 0, STAND_IN_SIZE, STAND_IN_SIZE);
        EXPECT_EQ(screenPixel(black, 10), 0) << bits << " bits: an unkeyed sheet draws its black";
        EXPECT_EQ(screenPixel(coloured, 10), red) << bits << " bits";

        SDL_FillRect(assets.screen, nullptr, background);
        drawSprite(assets.runnerSheet, assets.screen, 0, 0, 0, 0, STAND_IN_SIZE, STAND_IN_SIZE);
        EXPECT_EQ(screenPixel(black, 10), background) << bits << " bits: a keyed sheet leaves black out";
        EXPECT_EQ(screenPixel(coloured, 10), red) << bits << " bits";
        releaseAssets();

        // And the whole game runs on them.
        std::string movie = folder + "/start.movie";
        writeFile(movie, "1 keydown tab\n2 keyup tab\n10 keydown right\n40 keydown space\n");
        ChildResult result = runChild("SDL_VIDEODRIVER=dummy " + programCommand("eggrun-sim") + " --assets " +
                                      folder + " --events " + movie + " --passes 80");
        EXPECT_EQ(result.status, 0) << bits << " bits:\n" << result.output;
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
        std::string folder = makeStandInFolder(WITH_SOUNDS);
        for (const SoundFile& sound : SOUND_FILES) spoilFile(folder + "/" + sound.path, spoil);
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
    }
    alarm(0);
}

TEST(BadFiles, WithoutTheSoundFolderTheGameStartsSilent) {
    alarm(WATCHDOG_SECONDS);
    std::string folder = makeStandInFolder(WITH_SOUNDS);
    std::filesystem::remove_all(folder + "/sound");
    SDL_Quit();
    StartupOptions options = {folder.c_str(), 1};
    ASSERT_EQ(startUp(options), 0);
    EXPECT_EQ(assets.tuneSound, nullptr);
    loseALife();
    releaseAssets();
    alarm(0);
}

// The good files for contrast: the cues play, and the lost life waits for its tune to end.
TEST(BadFiles, GoodSoundsPlayAndTheLostLifeWaitsForItsTune) {
    alarm(WATCHDOG_SECONDS);
    std::string folder = makeStandInFolder(WITH_SOUNDS);
    SDL_Quit();
    StartupOptions options = {folder.c_str(), 1};
    ASSERT_EQ(startUp(options), 0);
    ASSERT_NE(assets.tuneSound, nullptr);
    playCue(CUE_JUMP);
    EXPECT_EQ(isCuePlaying(CUE_JUMP), 1);
    loseALife();
    releaseAssets();
    alarm(0);
}

TEST(BadFiles, WithoutAnAudioDeviceEveryCueIsSilent) {
    alarm(WATCHDOG_SECONDS);
    std::string folder = makeStandInFolder(WITH_SOUNDS);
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
    alarm(0);
}

TEST(BadFiles, WithoutAJoystickTheKeyboardStartsAGame) {
    std::string folder = makeStandInFolder(WITH_SOUNDS);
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
}

// The game binary itself, with its sound: it keeps running (until stopped here) without an
// audio device or without its sounds, instead of ending or crashing.
TEST(BadFiles, TheGameRunsWithoutAudioDeviceOrSounds) {
    std::string folder = makeStandInFolder(WITH_SOUNDS);
    const std::string stopAfterAWhile = "timeout -s KILL 2 ";
    ChildResult noDevice = runChild("cd " + folder + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver " +
                                    stopAfterAWhile + programCommand("eggrun"));
    EXPECT_EQ(noDevice.status, 128 + SIGKILL) << noDevice.output;
    std::filesystem::remove_all(folder + "/sound");
    ChildResult noSounds = runChild("cd " + folder + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                    stopAfterAWhile + programCommand("eggrun"));
    EXPECT_EQ(noSounds.status, 128 + SIGKILL) << noSounds.output;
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
    std::string good = wavBytes(STAND_IN_SOUND_MS);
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
    for (const SoundFile& sound : SOUND_FILES) {
        EXPECT_EQ(faultOf(readFile(sourceDir() + "/" + sound.path)), "") << sound.path;
    }
}

// Through start-up with the mixer open: the damaged jump sound stays silent, the rest play,
// and the sound variants all load.
TEST(BadFiles, DamagedSoundLeavesOnlyItsCueSilent) {
    alarm(WATCHDOG_SECONDS);
    std::string folder = makeStandInFolder(WITH_SOUNDS);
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
    alarm(0);
}

// The game binary names the damaged file and why, on one line, and plays on without it.
TEST(BadFiles, TheGameNamesADamagedSoundAndRunsOn) {
    std::string folder = makeStandInFolder(WITH_SOUNDS);
    std::string path = soundPath(folder, "jump");
    std::string bytes = readFile(path);
    set16(bytes, WAV_CHANNELS, 0);
    writeFile(path, bytes);
    // The game is stopped once it has said something (a slow machine or an emulator may take
    // long to get there); a game still playing then ends by the kill. The shell's own word on
    // the kill is left out of the output.
    ChildResult result = runChild("cd " + folder + " && { SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                  programCommand("eggrun") +
                                  " >game.out 2>&1 & game=$!; exec 2>/dev/null; for i in $(seq 1200); do grep -q . game.out && break; "
                                  "sleep 0.1; done; kill -KILL $game; wait $game; status=$?; cat game.out; exit $status; }");
    EXPECT_EQ(result.status, 128 + SIGKILL) << result.output;
    const std::string line = "eggrun: cannot load sound sound/jump.wav: 0 channels; a sound has 1 or 2\n";
    EXPECT_EQ(result.output.substr(0, line.size()), line);
    EXPECT_EQ(result.output.find("eggrun:", 1), std::string::npos) << result.output;
}

}  // namespace
