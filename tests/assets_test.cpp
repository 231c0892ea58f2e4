// The committed pictures and sounds: they load the way the game loads them, carry the screen's
// palette, cover every rectangle the game draws from them, and are exactly what the generator
// makes from the text sources under art/.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "tests/support.h"

namespace {

struct DrawnRectangle {
    const char* sheet;
    int x, y, width, height;
};

// Every rectangle the game takes from a sheet.
const DrawnRectangle DRAWN_RECTANGLES[] = {
    {"graphics/start.bmp", 0, 0, 320, 240},       // title picture, drawn whole
    {"graphics/frontend.bmp", 0, 0, 320, 10},     // first status strip
    {"graphics/frontend.bmp", 0, 16, 320, 10},    // second status strip
    {"graphics/frontend.bmp", 0, 32, 140, 8},     // get ready
    {"graphics/frontend.bmp", 0, 40, 140, 8},     // game over
    {"graphics/frontend.bmp", 0, 48, 140, 8},     // the line under both captions
    {"graphics/numbers.bmp", 0, 0, 10, 9},        // digits 0 to 9
    {"graphics/numbers.bmp", 10, 0, 10, 9},
    {"graphics/numbers.bmp", 20, 0, 10, 9},
    {"graphics/numbers.bmp", 30, 0, 10, 9},
    {"graphics/numbers.bmp", 40, 0, 10, 9},
    {"graphics/numbers.bmp", 50, 0, 10, 9},
    {"graphics/numbers.bmp", 60, 0, 10, 9},
    {"graphics/numbers.bmp", 70, 0, 10, 9},
    {"graphics/numbers.bmp", 80, 0, 10, 9},
    {"graphics/numbers.bmp", 90, 0, 10, 9},
    {"graphics/numbers.bmp", 0, 18, 48, 16},      // cage, in five strips
    {"graphics/numbers.bmp", 0, 34, 48, 8},
    {"graphics/numbers.bmp", 0, 42, 48, 8},
    {"graphics/numbers.bmp", 0, 50, 48, 8},
    {"graphics/numbers.bmp", 0, 58, 48, 8},
    {"graphics/numbers.bmp", 48, 19, 8, 2},       // life icon
    {"graphics/numbers.bmp", 56, 18, 20, 4},      // lift platform
    {"graphics/blocks.bmp", 0, 0, 16, 8},         // floor
    {"graphics/blocks.bmp", 0, 8, 16, 8},         // ladder
    {"graphics/blocks.bmp", 0, 16, 16, 8},        // egg
    {"graphics/blocks.bmp", 0, 24, 16, 8},        // grain
    {"graphics/runner.bmp", 0, 0, 16, 16},        // walking right
    {"graphics/runner.bmp", 0, 16, 16, 16},
    {"graphics/runner.bmp", 0, 32, 16, 16},
    {"graphics/runner.bmp", 0, 48, 16, 16},       // walking left
    {"graphics/runner.bmp", 0, 64, 16, 16},
    {"graphics/runner.bmp", 0, 80, 16, 16},
    {"graphics/runner.bmp", 0, 96, 16, 18},       // climbing
    {"graphics/runner.bmp", 0, 114, 16, 18},
    {"graphics/runner.bmp", 0, 132, 16, 18},
    {"graphics/swans.bmp", 0, 0, 32, 20},         // walking right
    {"graphics/swans.bmp", 0, 20, 32, 20},
    {"graphics/swans.bmp", 0, 40, 32, 20},        // climbing
    {"graphics/swans.bmp", 0, 60, 32, 20},        // eating right
    {"graphics/swans.bmp", 0, 80, 32, 20},
    {"graphics/swans.bmp", 0, 100, 32, 20},       // walking left
    {"graphics/swans.bmp", 0, 120, 32, 20},
    {"graphics/swans.bmp", 0, 140, 32, 20},       // climbing
    {"graphics/swans.bmp", 0, 160, 32, 20},       // eating left
    {"graphics/swans.bmp", 0, 180, 32, 20},
    {"graphics/quillo.bmp", 0, 0, 32, 24},        // facing right, two wing pictures
    {"graphics/quillo.bmp", 0, 24, 32, 24},
    {"graphics/quillo.bmp", 0, 48, 32, 24},       // facing left
    {"graphics/quillo.bmp", 0, 72, 32, 24},
};

struct SoundLimits {
    const char* file;
    double shortest, longest;  // seconds
};

// The tune is waited for; the applause loops through the tally; the rest are short cues.
const SoundLimits SOUND_LIMITS[] = {
    {"sound/leftrite.wav", 0.05, 0.6}, {"sound/fall.wav", 0.3, 1.5},  {"sound/jump.wav", 0.1, 0.6},
    {"sound/updown.wav", 0.05, 0.4},   {"sound/egg.wav", 0.05, 0.5},  {"sound/grain.wav", 0.1, 0.8},
    {"sound/tune.wav", 1.5, 3.0},      {"sound/applause.wav", 1.0, 2.0},
};

const int SAMPLE_RATE = 11025;
const int FULL_SCALE = 32767;

// Every cue sounds about as loud as the others: the loudest 50 ms of each sample, as RMS in
// dB below full scale, lies in this band (the fall once stood 15 dB above the steps).
const int LOUDNESS_WINDOW = SAMPLE_RATE / 20;
const double LOUDEST_DB = -13.0, QUIETEST_DB = -17.0;

// The RMS of the loudest window of the samples, in dB below full scale; windows step by a
// quarter of their length.
double loudestWindowDb(const Sint16* values, int count) {
    double loudest = 0.0;
    for (int start = 0; start + LOUDNESS_WINDOW <= count; start += LOUDNESS_WINDOW / 4) {
        double sum = 0.0;
        for (int i = start; i < start + LOUDNESS_WINDOW; ++i) sum += static_cast<double>(values[i]) * values[i];
        loudest = std::max(loudest, std::sqrt(sum / LOUDNESS_WINDOW));
    }
    return 20.0 * std::log10(std::max(loudest, 1.0) / FULL_SCALE);
}

std::string inRepo(const std::string& path) { return sourceDir() + "/" + path; }

// Runs the generator as its own process.
ChildResult runGenerator(const std::string& source, const std::string& out) {
    return runChild(programCommand("eggrun-assets") + " --source '" + source + "' --out '" + out + "'");
}

}  // namespace

TEST(AssetsTest, SheetsAreEightBitWithTheScreensPalette) {
    openTestScreen();
    SDL_Palette* screenPalette = assets.screen->format->palette;
    ASSERT_NE(screenPalette, nullptr);
    for (const SheetFile& sheetFile : SHEET_FILES) {
        const char* file = sheetFile.path;
        SCOPED_TRACE(file);
        SDL_Surface* sheet = SDL_LoadBMP(inRepo(file).c_str());
        ASSERT_NE(sheet, nullptr) << SDL_GetError();
        EXPECT_EQ(sheet->format->BitsPerPixel, 8);
        ASSERT_NE(sheet->format->palette, nullptr);
        ASSERT_EQ(sheet->format->palette->ncolors, screenPalette->ncolors);
        for (int i = 0; i < screenPalette->ncolors; ++i) {
            const SDL_Color& have = sheet->format->palette->colors[i];
            const SDL_Color& want = screenPalette->colors[i];
            ASSERT_TRUE(have.r == want.r && have.g == want.g && have.b == want.b) << "colour " << i;
        }
        SDL_FreeSurface(sheet);
    }
}

// Each rectangle lies inside its sheet and shows something: a blank frame is a missing picture.
TEST(AssetsTest, SheetsCoverEveryRectangleTheGameDraws) {
    for (const DrawnRectangle& drawn : DRAWN_RECTANGLES) {
        SCOPED_TRACE(std::string(drawn.sheet) + " at " + std::to_string(drawn.x) + "," + std::to_string(drawn.y));
        SDL_Surface* sheet = SDL_LoadBMP(inRepo(drawn.sheet).c_str());
        ASSERT_NE(sheet, nullptr);
        EXPECT_LE(drawn.x + drawn.width, sheet->w);
        EXPECT_LE(drawn.y + drawn.height, sheet->h);
        int shown = 0;
        for (int y = drawn.y; y < drawn.y + drawn.height && y < sheet->h; ++y) {
            for (int x = drawn.x; x < drawn.x + drawn.width && x < sheet->w; ++x) {
                shown += surfacePixel(sheet, x, y) != 0;
            }
        }
        EXPECT_GT(shown, 0);
        SDL_FreeSurface(sheet);
    }
}

// The digits are drawn over the strips with colour 0 see-through: where they land, the strips
// must be one plain colour or the labels would show through the numbers.
TEST(AssetsTest, StatusStripsLeaveTheDigitsRoomPlain) {
    struct Room {
        int x, y, width;
    };
    const Room ROOMS[] = {
        {56, 0, 60},    // score
        {54, 16, 10},   // the player digit
        {128, 16, 20},  // level
        {204, 16, 40},  // bonus
        {290, 16, 30},  // time
    };
    const int DIGIT_HEIGHT = 9;
    SDL_Surface* sheet = SDL_LoadBMP(inRepo("graphics/frontend.bmp").c_str());
    ASSERT_NE(sheet, nullptr);
    for (const Room& room : ROOMS) {
        Uint8 backing = surfacePixel(sheet, room.x, room.y);
        for (int y = room.y; y < room.y + DIGIT_HEIGHT; ++y) {
            for (int x = room.x; x < room.x + room.width; ++x) {
                ASSERT_EQ(surfacePixel(sheet, x, y), backing) << "room at " << room.x << "," << room.y;
            }
        }
    }
    SDL_FreeSurface(sheet);
}

// A swan stands on its own cell: the game draws a left-facing swan 12 pixels and a climbing
// swan's second picture 14 pixels further left, so the feet must sit in those columns.
TEST(AssetsTest, SwansStandInTheirCells) {
    struct Feet {
        int y, firstColumn;
    };
    const Feet FEET[] = {
        {0, 0},    {20, 0},   {60, 0},   {80, 0},    // facing right
        {40, 0},   {140, 14},                        // climbing
        {100, 12}, {120, 12}, {160, 12}, {180, 12},  // facing left
    };
    const int CELL_PIXELS = 16, SWAN_HEIGHT = 20;
    SDL_Surface* sheet = SDL_LoadBMP(inRepo("graphics/swans.bmp").c_str());
    ASSERT_NE(sheet, nullptr);
    for (const Feet& feet : FEET) {
        // The lowest row with anything in it holds the feet.
        int row = feet.y + SWAN_HEIGHT - 1;
        auto rowIsEmpty = [&](int y) {
            for (int x = 0; x < sheet->w; ++x) {
                if (surfacePixel(sheet, x, y) != 0) return false;
            }
            return true;
        };
        while (row > feet.y && rowIsEmpty(row)) --row;
        for (int x = 0; x < sheet->w; ++x) {
            if (surfacePixel(sheet, x, row) == 0) continue;
            EXPECT_GE(x, feet.firstColumn) << "picture at " << feet.y;
            EXPECT_LT(x, feet.firstColumn + CELL_PIXELS) << "picture at " << feet.y;
        }
    }
    SDL_FreeSurface(sheet);
}

TEST(AssetsTest, SoundsAreShortCleanMonoSamples) {
    openTestMixer();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << Mix_GetError();
    for (const SoundLimits& limits : SOUND_LIMITS) {
        SCOPED_TRACE(limits.file);
        std::string path = inRepo(limits.file);
        SDL_AudioSpec wavFormat;
        Uint8* samples = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &wavFormat, &samples, &bytes), nullptr) << SDL_GetError();
        EXPECT_EQ(wavFormat.freq, SAMPLE_RATE);
        EXPECT_EQ(wavFormat.channels, 1);
        EXPECT_EQ(wavFormat.format, AUDIO_S16LSB);
        const Sint16* values = reinterpret_cast<const Sint16*>(samples);
        int count = static_cast<int>(bytes / 2);
        int peak = 0;
        for (int i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(values[i])));
        EXPECT_GE(peak, FULL_SCALE / 5) << "too quiet";
        EXPECT_LE(peak, FULL_SCALE * 95 / 100) << "too close to clipping";
        ASSERT_GT(count, LOUDNESS_WINDOW);
        double loudness = loudestWindowDb(values, count);
        EXPECT_LE(loudness, LOUDEST_DB) << "louder than the other cues";
        EXPECT_GE(loudness, QUIETEST_DB) << "quieter than the other cues";
        EXPECT_LE(std::abs(static_cast<int>(values[0])), FULL_SCALE / 100) << "clicks at the start";
        EXPECT_LE(std::abs(static_cast<int>(values[count - 1])), FULL_SCALE / 100) << "clicks at the end";
        SDL_FreeWAV(samples);

        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        int bytesPerSecond = frequency * channels * ((format & 0xff) / 8);
        double seconds = static_cast<double>(chunk->alen) / bytesPerSecond;
        EXPECT_GE(seconds, limits.shortest);
        EXPECT_LE(seconds, limits.longest);
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
}

// The committed files are exactly what the generator makes from art/ now.
TEST(AssetsTest, GeneratorRemakesEveryFileByteForByte) {
    std::string out = makeTempDir();
    ChildResult generator = runGenerator(inRepo("art"), out);
    ASSERT_EQ(generator.status, 0) << generator.output;
    std::vector<std::string> files;
    for (const SheetFile& sheet : SHEET_FILES) files.push_back(sheet.path);
    for (const SoundLimits& limits : SOUND_LIMITS) files.push_back(limits.file);
    files.push_back("docs/contact-sheet.png");
    files.push_back("graphics/icon.bmp");
    files.push_back("desktop/eggrun.png");
    for (const char* icon : {"desktop/icons/eggrun-48.png", "desktop/icons/eggrun-64.png", "desktop/icons/eggrun-128.png",
                             "desktop/icons/eggrun-256.png", "desktop/icons/eggrun.svg"}) {
        files.push_back(icon);
    }
    files.push_back("web/icon-192.png");
    files.push_back("web/icon-512.png");
    for (const std::string& file : files) {
        std::string made = readFile(out + "/" + file);
        std::string committed = readFile(inRepo(file));
        EXPECT_FALSE(made.empty()) << file;
        EXPECT_TRUE(made == committed) << file << " differs from what art/ makes now: run eggrun-assets";
    }
}

// A broken source stops the generator with status 1 and a message naming the file and line.
TEST(AssetsTest, GeneratorRefusesBrokenSources) {
    struct Broken {
        const char* file;
        const char* text;
        const char* where;
    };
    const Broken BROKEN[] = {
        {"sheet.txt", "sheet s 4 2 key\ncolour a gold\npicture 0 0\naaaa\nabba\nend\n", "sheet.txt:3"},
        {"sheet.txt", "sheet s 4 2 key\ncolour a gold\npicture 2 0\naaaa\nend\n", "sheet.txt:3"},
        {"sheet.txt", "sheet s 4 2 key\ntext 0 0 \"HI\" colour=nocolour\n", "sheet.txt:2"},
        {"loud.txt", "sound loud\nlength 0.1\ntone for=0.1 vol=0.7\ntone for=0.1 vol=0.7\n", "loud.txt"},
    };
    for (const Broken& broken : BROKEN) {
        SCOPED_TRACE(broken.text);
        std::string folder = makeTempDir();
        std::string kind = std::string(broken.file) == "loud.txt" ? "sound" : "sheet";
        writeFile(folder + "/assets.txt", "colours colours.txt\n" + kind + " " + broken.file + "\n");
        writeFile(folder + "/colours.txt", "clear 0 0 0\ngold 7 6 0\n");
        writeFile(folder + "/" + broken.file, broken.text);
        ChildResult generator = runGenerator(folder, folder + "/out");
        EXPECT_EQ(generator.status, 1);
        EXPECT_NE(generator.output.find(broken.where), std::string::npos) << generator.output;
    }
}
