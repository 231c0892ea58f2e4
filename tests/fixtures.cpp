// Test fixtures every module's tests share.
#include "tests/fixtures.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "files/read_file.h"
#include "shell/assets.h"


static const int SOUND_RATE = 11025;

// The folders made by this test program, removed when it ends; the process that made them is
// remembered, so that a child forked without exec never removes its parent's folders.
static std::vector<std::string> madeFolders;
// Stays 0 until the first folder is made. From then on it holds the process id that may remove the
// folders and that registered the exit handler.
static pid_t folderOwner = 0;

// Runs at exit and does nothing in any other process. Each removal's error is ignored, so one
// folder that is already gone or cannot be removed does not stop the rest.
static void removeMadeFolders() {
    if (getpid() != folderOwner) return;
    for (const std::string& folder : madeFolders) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    madeFolders.clear();
}

// Whether a folder name can go into the tests' shell commands as it is: letters, digits and
// / . _ - only.
static bool plainPath(const std::string& path) {
    for (char c : path) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("/._-", c) == nullptr) return false;
    }
    return true;
}

// Uses TMPDIR, or /tmp when it is unset or empty. Throws rather than return a folder that cannot
// be used, so a test never runs against a missing folder.
std::string makeTempDir() {
    const char* root = std::getenv("TMPDIR");
    std::string folder = root != nullptr && root[0] != '\0' ? root : "/tmp";
    // Several tests put the folder into a shell command unquoted: a name the shell would read
    // differently is refused rather than run.
    if (!plainPath(folder)) {
        throw std::runtime_error("TMPDIR \"" + folder + "\" holds characters other than letters, digits and / . _ -");
    }
    std::string pattern = folder + "/eggrun-test-XXXXXX";
    // mkdtemp rewrites the six X's in place, so it needs a writable, NUL-terminated copy of the
    // pattern rather than the string's own buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
    }
    // Only the first call records the owner and registers the cleanup, so removeMadeFolders is
    // registered once however many folders are made.
    if (folderOwner == 0) {
        folderOwner = getpid();
        std::atexit(removeMadeFolders);
    }
    madeFolders.push_back(name.data());
    return name.data();
}

// Unlike putFile, a failed write here goes unreported.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The error that readWholeFile returns is dropped; the caller gets only the bytes it left.
std::string readFile(const std::string& path) {
    std::string bytes;
    readWholeFile(path, TEST_FILE_MOST_BYTES, bytes);
    return bytes;
}

// Little-endian, low byte first, as BMP and WAV headers both need.
static void put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

static void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// The left half of every row stays zero bytes and the right half, from column width/2 on, takes
// the colour. A nonzero heightField replaces the height written in the header, while the number of
// rows written still comes from the absolute height.
std::string bmpBytes(int width, int height, int bits, Rgb colour, int32_t heightField) {
    int rows = height < 0 ? -height : height;
    int paletteSize = bits <= 8 ? (1 << bits) : 0;
    // Rows are padded to a multiple of four bytes. For example, width 5 at 24 bits is 15 bytes,
    // and (120 + 31) / 32 * 4 gives 16.
    int rowBytes = (width * bits + 31) / 32 * 4;
    std::string pixels;
    for (int y = 0; y < rows; ++y) {
        std::string row(rowBytes, '\0');
        for (int x = width / 2; x < width; ++x) {
            if (bits == 16) {
                // Five bits per channel, red highest. For example, r = 255 gives 31 << 10.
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
        // Palette entries are blue, green, red and a zero byte. Only entry 1 carries the colour,
        // matching the index the pixels use.
        Rgb entry = i == 1 ? colour : Rgb{0, 0, 0};
        palette += static_cast<char>(entry.b);
        palette += static_cast<char>(entry.g);
        palette += static_cast<char>(entry.r);
        palette += '\0';
    }
    // A 14-byte file header followed by the 40-byte info header.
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
    // Resolution in pixels per metre, the same on both axes.
    put32(out, 2835);
    put32(out, 2835);
    // Colours used, which is 0 at 16, 24 and 32 bits, where no palette is written.
    put32(out, paletteSize);
    put32(out, 0);
    return out + palette + pixels;
}

// A square wave that changes sign every 20 samples. 0xfc00 is -0x0400 as a 16-bit sample. For
// example, 200 ms gives 11025 * 200 / 1000 = 2205 samples.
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
    // Byte rate and block align both count 2 bytes per 16-bit mono sample.
    put32(out, SOUND_RATE * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, samples.size());
    return out + samples;
}

std::string picturePath(const std::string& folder, const char* sheet) {
    return folder + "/graphics/" + sheet + ".bmp";
}

std::string soundPath(const std::string& folder, const char* sound) { return folder + "/sound/" + sound + ".wav"; }

// Writes a file whole, or throws.
static void putFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

// Every sheet and the icon get the same picture. The tune gets STAND_IN_TUNE_MS and every other
// sound STAND_IN_SOUND_MS. create_directory without an error_code throws on failure, and putFile
// throws on a failed write.
std::string makeStandInFolder(StandInSounds sounds, int bits) {
    std::string folder = makeTempDir();
    std::filesystem::create_directory(folder + "/graphics");
    std::string picture = bmpBytes(STAND_IN_SIZE, STAND_IN_SIZE, bits, STAND_IN_COLOUR);
    for (const SheetFile& sheet : SHEET_FILES) putFile(folder + "/" + sheet.path, picture);
    // The desktop window's icon too, so that the game starts without a word about it.
    putFile(folder + "/" + ICON_FILE, picture);
    if (sounds == WITHOUT_SOUNDS) return folder;
    std::filesystem::create_directory(folder + "/sound");
    for (const SoundFile& sound : SOUND_FILES) {
        int length = sound.chunk == &assets.tuneSound ? STAND_IN_TUNE_MS : STAND_IN_SOUND_MS;
        putFile(folder + "/" + sound.path, wavBytes(length));
    }
    return folder;
}

// -1 marks a character with no tile, so tilesFromRows can report it.
static int32_t tileOf(char cell) {
    switch (cell) {
    case '.': return TILE_EMPTY;
    case '#': return TILE_FLOOR;
    case 'H': return TILE_LADDER;
    case 'o': return TILE_EGG;
    case ':': return TILE_GRAIN;
    default: return -1;
    }
}

// The rows sit at the bottom of the playfield. With three rows drawn, the first goes to row
// PLAYFIELD_ROWS - 3. Cells above them and past a short row keep the zero from memset. Overlong
// input and unknown characters are reported and clipped or emptied, so the test goes on.
void tilesFromRows(const char* const* rows, int rowCount, int32_t tiles[PLAYFIELD_ROWS][PLAYFIELD_COLUMNS]) {
    std::memset(tiles, 0, sizeof(int32_t) * PLAYFIELD_ROWS * PLAYFIELD_COLUMNS);
    if (rowCount > PLAYFIELD_ROWS) {
        ADD_FAILURE() << rowCount << " rows drawn; the playfield has " << PLAYFIELD_ROWS;
        rowCount = PLAYFIELD_ROWS;
    }
    int top = PLAYFIELD_ROWS - rowCount;
    for (int i = 0; i < rowCount; ++i) {
        int row = top + i;
        int length = static_cast<int>(std::strlen(rows[i]));
        if (length > PLAYFIELD_COLUMNS) {
            ADD_FAILURE() << "row " << row << " \"" << rows[i] << "\" is wider than " << PLAYFIELD_COLUMNS << " cells";
            length = PLAYFIELD_COLUMNS;
        }
        for (int column = 0; column < length; ++column) {
            int32_t code = tileOf(rows[i][column]);
            if (code < 0) {
                ADD_FAILURE() << "row " << row << " \"" << rows[i] << "\": no tile is drawn as '" << rows[i][column]
                              << "'";
                code = TILE_EMPTY;
            }
            tiles[row][column] = code;
        }
    }
}

// Reads one byte per pixel, stepping whole rows by pitch so the padding at each row's end is
// skipped.
Uint8 surfacePixel(SDL_Surface* surface, int x, int y) {
    return static_cast<Uint8*>(surface->pixels)[y * surface->pitch + x];
}

// Checks two opposite corners inside the picture and one pixel beyond each side. The left and
// right probes lie on the top row and the above and below probes on the left column. It returns at
// the first pixel that differs.
testing::AssertionResult pictureAt(int left, int top, int width, int height, Uint8 colour, Uint8 background) {
    struct Probe {
        const char* where;
        int x, y;
        Uint8 expected;
    };
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    const Probe probes[] = {
        {"top-left corner", left, top, colour},      {"bottom-right corner", right, bottom, colour},
        {"left of it", left - 1, top, background},   {"right of it", right + 1, top, background},
        {"above it", left, top - 1, background},     {"below it", left, bottom + 1, background},
    };
    SDL_Surface* screen = assets.screen;
    for (const Probe& probe : probes) {
        // A side on the screen's edge has no pixel beyond it to look at.
        if (probe.x < 0 || probe.y < 0 || probe.x >= screen->w || probe.y >= screen->h) continue;
        Uint8 seen = surfacePixel(screen, probe.x, probe.y);
        if (seen != probe.expected) {
            return testing::AssertionFailure()
                   << "picture at (" << left << ", " << top << ") " << width << "x" << height << ": " << probe.where
                   << ", pixel (" << probe.x << ", " << probe.y << "), is colour " << int(seen) << ", not "
                   << int(probe.expected);
        }
    }
    return testing::AssertionSuccess();
}
