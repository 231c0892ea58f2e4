// The file formats the generator writes: 8-bit BMP sheets with the screen's palette, 16-bit
// mono WAV samples, and an RGB PNG compressed with a small deflate of our own.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/assets/art.h"

// Writes the low 16 bits of value as two bytes, least significant first, and drops any higher
// bits, so the BMP and WAV fields come out little-endian.
static void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
// Low half first, each half low byte first: 0x12345678 goes out as 78 56 34 12.
static void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}
// PNG lengths, sizes and checksums are big-endian, so the most significant byte goes first here.
static void put32BigEndian(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}
// Copies the characters without the terminating zero, so a four-letter tag adds exactly four
// bytes.
static void putText(std::vector<uint8_t>& out, const char* text) {
    out.insert(out.end(), text, text + std::strlen(text));
}

// ---- BMP ----

static const uint32_t BMP_FILE_HEADER = 14;
// The pixels begin after both headers and four bytes per palette entry, that is at 54 + 4 ×
// PALETTE_SIZE.
static const uint32_t BMP_INFO_HEADER = 40;

// Uncompressed, bottom row first, every row padded to four bytes, the full screen palette.
std::vector<uint8_t> encodeBmp(const Sheet& sheet) {
    // Each row is rounded up to a multiple of four bytes: width 5 gives (5 + 3) & ~3 = 8 bytes,
    // and width 8 stays 8.
    uint32_t rowBytes = (static_cast<uint32_t>(sheet.width) + 3) & ~3u;
    uint32_t pixelOffset = BMP_FILE_HEADER + BMP_INFO_HEADER + static_cast<uint32_t>(PALETTE_SIZE) * 4;
    uint32_t imageSize = rowBytes * static_cast<uint32_t>(sheet.height);
    std::vector<uint8_t> out;
    putText(out, "BM");
    // The file size counts the headers, the palette and the padded rows; two reserved zero words
    // follow.
    put32(out, pixelOffset + imageSize);
    put32(out, 0);
    put32(out, pixelOffset);
    put32(out, BMP_INFO_HEADER);
    put32(out, static_cast<uint32_t>(sheet.width));
    // A positive height marks the rows as stored bottom-up, which is why the loop below starts at
    // the last row.
    put32(out, static_cast<uint32_t>(sheet.height));
    put16(out, 1);  // planes
    put16(out, 8);  // bits per pixel
    put32(out, 0);  // BI_RGB: no compression
    put32(out, imageSize);
    put32(out, 0);  // no physical size
    put32(out, 0);
    // Colours used, then colours important, where zero means all of them.
    put32(out, static_cast<uint32_t>(PALETTE_SIZE));
    put32(out, 0);
    // BMP palette entries are blue, green, red and a zero byte, in that order.
    for (uint32_t index = 0; index < static_cast<uint32_t>(PALETTE_SIZE); ++index) {
        uint8_t red = 0, green = 0, blue = 0;
        paletteColour(static_cast<int32_t>(index), red, green, blue);
        out.push_back(blue);
        out.push_back(green);
        out.push_back(red);
        out.push_back(0);
    }
    // Row `row` of the sheet starts at row × width in its row-major pixels; zero bytes then fill
    // the row up to rowBytes.
    for (int32_t row = sheet.height - 1; row >= 0; --row) {
        const uint8_t* line = &sheet.pixels[static_cast<size_t>(row * sheet.width)];
        out.insert(out.end(), line, line + sheet.width);
        for (uint32_t pad = static_cast<uint32_t>(sheet.width); pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

// ---- WAV ----

std::vector<uint8_t> encodeWav(const Sound& sound) {
    // Two bytes per sample; the RIFF size of 36 + dataBytes counts everything after its own eight
    // bytes: "WAVE" (4), the fmt chunk (8 + 16) and the data chunk's header (8).
    uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    std::vector<uint8_t> out;
    putText(out, "RIFF");
    put32(out, 36 + dataBytes);
    putText(out, "WAVE");
    putText(out, "fmt ");
    // Plain PCM takes a fmt body of 16 bytes.
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, SOUND_RATE);
    put32(out, SOUND_RATE * 2);  // bytes per second
    put16(out, 2);               // bytes per sample frame
    put16(out, 16);              // bits per sample
    putText(out, "data");
    put32(out, dataBytes);
    // The cast keeps the two's-complement bits, so a sample of -1 is written as ff ff.
    for (int16_t sample : sound.samples) put16(out, static_cast<uint16_t>(sample));
    return out;
}

// ---- PNG ----

static uint32_t crcTable[256];

// Builds the byte table of the reflected CRC-32 that PNG uses, each entry being one byte pushed
// through eight shift-and-xor steps; each call rebuilds the same table.
static void makeCrcTable() {
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int32_t k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
}

// Takes one byte a step through the table, starting from all ones and inverting at the end; it
// depends on makeCrcTable having run.
static uint32_t crc32Of(const uint8_t* data, size_t length) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < length; ++i) c = crcTable[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Adler-32 of the uncompressed bytes for the zlib trailer: a sums the bytes from 1, b sums each
// running a, both modulo 65521, so empty input gives 1.
static uint32_t adler32Of(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Bits go out least significant first, as deflate wants them.
struct BitWriter {
    // Whole bytes already complete.
    std::vector<uint8_t> bytes;
    // Bits of the byte in progress, filled from bit 0 upward.
    uint32_t buffer = 0;
    // How many bits of buffer are filled, from 0 to 7 between calls.
    int32_t used = 0;
};

// Appends the low count bits of value, bit 0 first; each time eight bits gather the byte is
// pushed, so at most seven bits wait in buffer.
static void putBits(BitWriter& writer, uint32_t value, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        writer.buffer |= ((value >> i) & 1u) << writer.used;
        if (++writer.used == 8) {
            writer.bytes.push_back(static_cast<uint8_t>(writer.buffer));
            writer.buffer = 0;
            writer.used = 0;
        }
    }
}

// Huffman codes are sent most significant bit first.
static void putCode(BitWriter& writer, uint32_t code, int32_t length) {
    // Goes from the top bit down, one bit per putBits call, reversing the order that putBits would
    // give.
    for (int32_t i = length - 1; i >= 0; --i) putBits(writer, (code >> i) & 1u, 1);
}

// A symbol of the fixed literal/length code of deflate.
static void putLiteral(BitWriter& writer, int32_t symbol) {
    // Fixed code ranges: 0–143 take 8 bits from 0x30, 144–255 take 9 bits from 0x190, 256–279 take
    // 7 bits from 0, and 280–287 take 8 bits from 0xc0; 'A' (65) goes out as 0x71 in 8 bits.
    if (symbol < 144) putCode(writer, 0x30 + symbol, 8);
    else if (symbol < 256) putCode(writer, 0x190 + symbol - 144, 9);
    else if (symbol < 280) putCode(writer, symbol - 256, 7);
    else putCode(writer, 0xc0 + symbol - 280, 8);
}

// Base lengths of length symbols 257 to 285, with their extra bit counts in LENGTH_EXTRA; 258 has
// a symbol of its own with no extra bits.
static const int32_t LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
static const int32_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Base distances of distance codes 0 to 29 with DISTANCE_EXTRA extra bits; the last code covers
// 24577 to 32768.
static const int32_t DISTANCE_BASE[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                          33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
static const int32_t DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The farthest back deflate may point; older candidates end the chain walk.
static const int32_t WINDOW = 32768;
static const int32_t MIN_MATCH = 3;
static const int32_t MAX_MATCH = 258;
// Positions hash to 15 bits; CHAIN_LIMIT caps how many earlier positions are tried from each one.
static const int32_t HASH_SIZE = 1 << 15;
static const int32_t CHAIN_LIMIT = 32;

// Each table is searched downward for the largest base not above the value. Length 20 finds base
// 19 at index 12, giving symbol 269 and extra value 1 in 2 bits. Distance 100 finds base 97 at
// index 13, giving 5-bit code 13 and extra value 3 in 5 bits. Extra bits go least significant
// first, unlike the codes.
static void putMatch(BitWriter& writer, int32_t length, int32_t distance) {
    int32_t code = 28;
    while (LENGTH_BASE[code] > length) --code;
    putLiteral(writer, 257 + code);
    putBits(writer, static_cast<uint32_t>(length - LENGTH_BASE[code]), LENGTH_EXTRA[code]);
    int32_t dcode = 29;
    while (DISTANCE_BASE[dcode] > distance) --dcode;
    putCode(writer, static_cast<uint32_t>(dcode), 5);
    putBits(writer, static_cast<uint32_t>(distance - DISTANCE_BASE[dcode]), DISTANCE_EXTRA[dcode]);
}

// One fixed-code deflate block with greedy matching over hash chains.
static std::vector<uint8_t> deflateFixed(const std::vector<uint8_t>& data) {
    BitWriter writer;
    // The header bits are BFINAL = 1 and then BTYPE = 01, so the whole input goes into one block.
    putBits(writer, 1, 1);  // final block
    putBits(writer, 1, 2);  // fixed Huffman codes
    int32_t size = static_cast<int32_t>(data.size());
    // head keeps the newest position per hash; previous links each position to the one before it
    // with the same hash, and -1 ends a chain.
    std::vector<int32_t> head(HASH_SIZE, -1);
    std::vector<int32_t> previous(static_cast<size_t>(size), -1);
    // Mixes the bytes at i, i+1 and i+2 into 15 bits, so it is only called with at least three
    // bytes left.
    auto hashAt = [&](int32_t i) {
        return ((data[static_cast<size_t>(i)] << 10) ^ (data[static_cast<size_t>(i + 1)] << 5) ^
                data[static_cast<size_t>(i + 2)]) & (HASH_SIZE - 1);
    };
    // A position with fewer than three bytes after it cannot start a match, so it is not hashed.
    auto remember = [&](int32_t i) {
        if (i + MIN_MATCH > size) return;
        int32_t h = hashAt(i);
        previous[static_cast<size_t>(i)] = head[static_cast<size_t>(h)];
        head[static_cast<size_t>(h)] = i;
    };
    int32_t i = 0;
    while (i < size) {
        int32_t bestLength = 0, bestDistance = 0;
        if (i + MIN_MATCH <= size) {
            // The chain is walked newest first; because only a longer match replaces the best, the
            // nearest one of equal length is kept.
            int32_t candidate = head[static_cast<size_t>(hashAt(i))];
            for (int32_t tries = 0; candidate >= 0 && tries < CHAIN_LIMIT && i - candidate <= WINDOW; ++tries) {
                int32_t length = 0;
                // The match may run into the bytes it is copying, which deflate allows: a run of
                // one repeated byte matches at distance 1.
                while (length < MAX_MATCH && i + length < size &&
                       data[static_cast<size_t>(candidate + length)] == data[static_cast<size_t>(i + length)]) {
                    ++length;
                }
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - candidate;
                }
                candidate = previous[static_cast<size_t>(candidate)];
            }
        }
        if (bestLength >= MIN_MATCH) {
            putMatch(writer, bestLength, bestDistance);
            // Every position inside the match is hashed too, so that later searches can reach it;
            // matching is greedy, with no look-ahead for a better one.
            for (int32_t k = 0; k < bestLength; ++k) remember(i + k);
            i += bestLength;
        } else {
            putLiteral(writer, data[static_cast<size_t>(i)]);
            remember(i);
            ++i;
        }
    }
    // Symbol 256 ends the block; any waiting bits go out in a last byte padded with zeros.
    putLiteral(writer, 256);
    if (writer.used > 0) writer.bytes.push_back(static_cast<uint8_t>(writer.buffer));
    return writer.bytes;
}

// The length counts only the data, and the CRC covers the type and data but not the length, so
// start is taken after the length.
static void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32BigEndian(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    putText(out, type);
    out.insert(out.end(), data.begin(), data.end());
    put32BigEndian(out, crc32Of(&out[start], out.size() - start));
}

// Truecolour, 8 bits a channel, no interlace; every row unfiltered.
std::vector<uint8_t> encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
    makeCrcTable();
    std::vector<uint8_t> raw;
    for (int32_t row = 0; row < height; ++row) {
        // Each row gets the filter byte 0 ahead of its width × 3 bytes; rgb holds the rows top to
        // bottom, unpadded.
        raw.push_back(0);
        const uint8_t* line = &rgb[static_cast<size_t>(row * width * 3)];
        raw.insert(raw.end(), line, line + width * 3);
    }
    // The zlib stream is a two-byte header (0x7801 is a multiple of 31, as zlib checks), then the
    // deflate body, then the big-endian Adler-32.
    std::vector<uint8_t> compressed = {0x78, 0x01};
    std::vector<uint8_t> body = deflateFixed(raw);
    compressed.insert(compressed.end(), body.begin(), body.end());
    put32BigEndian(compressed, adler32Of(raw));

    // PNG signature.
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32BigEndian(header, static_cast<uint32_t>(width));
    put32BigEndian(header, static_cast<uint32_t>(height));
    header.push_back(8);  // bits per channel
    header.push_back(2);  // truecolour
    // Compression, filter and interlace methods, all zero.
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", compressed);
    // The empty IEND gets length zero and the CRC of its type alone.
    putChunk(out, "IEND", {});
    return out;
}

// ---- writing ----

static bool makeFolders(const std::string& path) {
    // The search starts at index 1, so a leading '/' makes no empty folder name. Each prefix
    // ending at a slash is made in turn: "out/graphics/a.bmp" makes "out" and then "out/graphics",
    // but never the file's own name. A folder that already exists is accepted.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "eggrun-assets: cannot make folder %s: %s\n", folder.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

// Folders are made first, then the file is opened, which truncates it.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!makeFolders(path)) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "eggrun-assets: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // The file is closed before the check so that it is closed even after a short write; a failed
    // close counts as a failure, since buffered bytes may only fail there.
    int closed = std::fclose(file);
    if (written != bytes.size() || closed != 0) {
        std::fprintf(stderr, "eggrun-assets: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
