// Turns a screen saved by the headless runner (an 8-bit BMP) into a PNG for people, each
// pixel doubled so the 320x240 screen reads at its intended size.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/assets/art.h"

// Reads four bytes starting at at as a little-endian value. The top byte is cast before its shift
// by 24, so the shift is done as unsigned; the caller keeps at + 3 inside bytes.
static uint32_t little32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

static uint16_t little16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Reads the whole file, checks the header, then expands each source pixel into a scale by scale
// block of RGB. For example, a 320x240 screen at scale 2 gives a 640x480 PNG.
bool convertScreenshot(const std::string& bmpPath, const std::string& pngPath, int32_t scale) {
    std::ifstream in(bmpPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 54 bytes hold the 14-byte file header and the 40-byte info header, which together cover
    // every field read below; the last read is the colour count at offset 46.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        std::fprintf(stderr, "eggrun-assets: %s is not a BMP\n", bmpPath.c_str());
        return false;
    }
    uint32_t dataAt = little32(bytes, 10);
    uint32_t headerSize = little32(bytes, 14);
    int32_t width = static_cast<int32_t>(little32(bytes, 18));
    int32_t height = static_cast<int32_t>(little32(bytes, 22));
    uint16_t bits = little16(bytes, 28);
    uint32_t compression = little32(bytes, 30);
    uint32_t colours = little32(bytes, 46);
    // In an 8-bit BMP, a colour count of 0 means a full palette of 256 entries.
    if (colours == 0) colours = 256;
    // A positive height means the rows are stored bottom to top; a negative height means top to
    // bottom, and is then made positive.
    bool bottomUp = height > 0;
    if (!bottomUp) height = -height;
    // Each stored row is padded to a multiple of 4 bytes, so a width of 321 takes 324 bytes and a
    // width of 320 takes 320.
    size_t rowBytes = (static_cast<size_t>(width) + 3) / 4 * 4;
    // The palette follows the 14-byte file header and an info header of headerSize bytes. Each
    // entry is 4 bytes: blue, green, red, and one unused byte.
    size_t paletteAt = 14 + headerSize;
    if (bits != 8 || compression != 0 || width <= 0 || width > 4096 || height > 4096 || colours > 256 ||
        paletteAt + 4 * colours > bytes.size() || dataAt + rowBytes * height > bytes.size()) {
        std::fprintf(stderr, "eggrun-assets: %s is not an uncompressed 8-bit BMP\n", bmpPath.c_str());
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * scale * height * scale * 3);
    for (int32_t y = 0; y < height * scale; ++y) {
        // With height 240 and scale 2 in a bottom-up file, output rows 0 and 1 both read stored
        // row 239.
        int32_t sourceRow = bottomUp ? height - 1 - y / scale : y / scale;
        for (int32_t x = 0; x < width * scale; ++x) {
            uint8_t index = bytes[dataAt + rowBytes * sourceRow + x / scale];
            // An index past the palette's end uses entry 0 instead.
            size_t entry = paletteAt + 4 * (index < colours ? index : 0);
            uint8_t* pixel = &rgb[(static_cast<size_t>(y) * width * scale + x) * 3];
            // Palette entries are stored blue first, so bytes 2, 1 and 0 give red, green and blue.
            pixel[0] = bytes[entry + 2];
            pixel[1] = bytes[entry + 1];
            pixel[2] = bytes[entry];
        }
    }
    return writeFile(pngPath, encodePng(width * scale, height * scale, rgb));
}
