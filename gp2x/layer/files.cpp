// Bytes from a file or from memory, the pictures in them (BMP, 1, 4 or 8 bits a pixel with a
// palette) and the screen written back out as an 8-bit BMP.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "gp2x/layer/layer.h"
#include "gp2x/layer/read_all.h"

// A source over a file opened with fopen's mode; null with the reason when it cannot open.
SDL_RWops* SDL_RWFromFile(const char* path, const char* mode) {
    // A null path or mode takes the same path as a failed fopen, so the caller gets null and the
    // reason either way.
    FILE* file = path != NULL && mode != NULL ? fopen(path, mode) : NULL;
    if (file == NULL) {
        SDL_SetError("Couldn't open %s", path != NULL ? path : "(no path)");
        return NULL;
    }
    SDL_RWops* source = static_cast<SDL_RWops*>(calloc(1, sizeof(SDL_RWops)));
    if (source == NULL) {
        fclose(file);
        setLayerError("out of memory");
        return NULL;
    }
    source->file = file;
    return source;
}

// A source over bytes the caller keeps.
SDL_RWops* SDL_RWFromConstMem(const void* bytes, int size) {
    if (bytes == NULL || size < 0) {
        setLayerError("no bytes to read");
        return NULL;
    }
    SDL_RWops* source = static_cast<SDL_RWops*>(calloc(1, sizeof(SDL_RWops)));
    if (source == NULL) {
        setLayerError("out of memory");
        return NULL;
    }
    source->bytes = static_cast<const Uint8*>(bytes);
    source->size = static_cast<size_t>(size);
    return source;
}

// Closes the file of a source and frees it.
int SDL_RWclose(SDL_RWops* source) {
    if (source == NULL) return -1;
    // Memory sources have no file, so closing them only frees the struct and counts as success.
    int closed = source->file != NULL ? fclose(static_cast<FILE*>(source->file)) : 0;
    free(source);
    return closed == 0 ? 0 : -1;
}

// On failure both outputs stay null and zero. A memory source is copied whole into a new buffer,
// so callers free the result the same way whatever the source.
int readAll(SDL_RWops* source, Uint8** bytes, size_t* size) {
    *bytes = NULL;
    *size = 0;
    if (source->file == NULL) {
        *bytes = static_cast<Uint8*>(malloc(source->size + 1));
        if (*bytes == NULL) return 0;
        memcpy(*bytes, source->bytes, source->size);
        *size = source->size;
        return 1;
    }
    // File sources are read in chunks into a buffer that starts at 4096 bytes.
    size_t room = 4096;
    Uint8* buffer = static_cast<Uint8*>(malloc(room));
    size_t have = 0;
    while (buffer != NULL) {
        // When the buffer is full it doubles (4096, 8192, 16384…). If realloc fails, the old
        // buffer is still valid and is freed below.
        if (have == room) {
            room *= 2;
            Uint8* bigger = static_cast<Uint8*>(realloc(buffer, room));
            if (bigger == NULL) break;
            buffer = bigger;
        }
        size_t got = fread(buffer + have, 1, room - have, static_cast<FILE*>(source->file));
        have += got;
        // fread gives 0 both at end of file and on error. ferror tells them apart, so only a clean
        // end hands the buffer over.
        if (got == 0) {
            if (ferror(static_cast<FILE*>(source->file))) break;
            *bytes = buffer;
            *size = have;
            return 1;
        }
    }
    free(buffer);
    return 0;
}

// Bytes are assembled one at a time, so the value is the same whatever the host's byte order, and
// the read needs no alignment.
static uint32_t little32(const Uint8* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
           static_cast<uint32_t>(bytes[3]) << 24;
}
static uint16_t little16(const Uint8* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// The BMP headers' places.
static const size_t FILE_HEADER_BYTES = 14;
// The first word of the header after the file header is its own size. 12 marks the short core
// header and 40 or more the info header.
static const size_t CORE_HEADER_BYTES = 12;
static const size_t INFO_HEADER_BYTES = 40;
// Each side is limited to this many pixels.
static const int32_t MOST_SIDE = 16384;

// A picture from a whole BMP file's bytes, or null with the reason set.
static SDL_Surface* pictureFromBytes(const Uint8* bytes, size_t size) {
    // 26 bytes covers the file header and a core header. The longer info header has its own size
    // check below.
    if (size < FILE_HEADER_BYTES + CORE_HEADER_BYTES || bytes[0] != 'B' || bytes[1] != 'M') {
        setLayerError("it is not a BMP file");
        return NULL;
    }
    // Offset 10 of the file header holds where the pixel rows begin.
    uint32_t pixelsAt = little32(bytes + 10);
    uint32_t headerBytes = little32(bytes + FILE_HEADER_BYTES);
    const Uint8* header = bytes + FILE_HEADER_BYTES;
    int32_t width, height;
    int bits;
    uint32_t compression = 0, colours = 0;
    size_t entryBytes = 4;
    if (headerBytes == CORE_HEADER_BYTES) {
        width = little16(header + 4);
        // The height is read as signed, as in the info header, so a negative value marks top-down
        // rows.
        height = static_cast<int16_t>(little16(header + 6));
        bits = little16(header + 10);
        entryBytes = 3;
    } else if (headerBytes >= INFO_HEADER_BYTES && size >= FILE_HEADER_BYTES + INFO_HEADER_BYTES) {
        width = static_cast<int32_t>(little32(header + 4));
        height = static_cast<int32_t>(little32(header + 8));
        bits = little16(header + 14);
        compression = little32(header + 16);
        colours = little32(header + 32);
    } else {
        setLayerError("its BMP header is of an unknown kind");
        return NULL;
    }
    if (bits != 1 && bits != 4 && bits != 8) {
        SDL_SetError("it has %d bits per pixel; save it as an 8-bit BMP", bits);
        return NULL;
    }
    if (compression != 0) {
        setLayerError("it is compressed; save it uncompressed");
        return NULL;
    }
    // A positive height means rows are stored bottom first. A negative one means top first, and
    // its size is its magnitude.
    int topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > MOST_SIDE || height > MOST_SIDE) {
        SDL_SetError("the picture's size %dx%d is unusable", static_cast<int>(width), static_cast<int>(height));
        return NULL;
    }
    // A count of 0, or one beyond what the bit depth can index, becomes the full 2^bits. For
    // example, 4 bits gives 16 entries.
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    size_t paletteAt = FILE_HEADER_BYTES + headerBytes;
    // The palette follows the whole header, so a header longer than 40 bytes pushes it further in.
    if (paletteAt + colours * entryBytes > size) {
        setLayerError("its palette runs past the end of the file");
        return NULL;
    }
    // Each row is padded to a multiple of 4 bytes. Width 5 at 4 bits is 20 bits, (20+31)/32*4 = 4
    // bytes; width 10 at 8 bits is 12 bytes.
    size_t rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    // Checking pixelsAt first and then comparing with the bytes left after it keeps the sum from
    // wrapping around.
    if (pixelsAt > size || rowBytes * height > size - pixelsAt) {
        setLayerError("its pixels run past the end of the file");
        return NULL;
    }
    SDL_Surface* picture = newSurface(width, height, static_cast<int>(colours));
    if (picture == NULL) return NULL;
    for (uint32_t i = 0; i < colours; ++i) {
        const Uint8* entry = bytes + paletteAt + i * entryBytes;
        SDL_Color& colour = picture->format->palette->colors[i];
        colour.b = entry[0];
        colour.g = entry[1];
        colour.r = entry[2];
    }
    for (int32_t row = 0; row < height; ++row) {
        // For bottom-first files, output row 0 reads the last stored row: with height 3 it reads
        // stored row 2.
        const Uint8* from = bytes + pixelsAt + rowBytes * (topDown ? row : height - 1 - row);
        Uint8* to = static_cast<Uint8*>(picture->pixels) + row * picture->pitch;
        for (int32_t x = 0; x < width; ++x) {
            int32_t bit = x * bits;
            Uint8 byte = from[bit / 8];
            // Pixels are packed from the high bits down. At 4 bits, x=0 shifts by 4 (high nibble)
            // and x=1 by 0 (low nibble); at 8 bits the shift is 0 and the mask 255.
            to[x] = static_cast<Uint8>((byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
        }
    }
    return picture;
}

// A picture from a source, closed after when freeSource is set.
SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* source, int freeSource) {
    if (source == NULL) return NULL;  // SDL_RWFromFile has said why
    Uint8* bytes = NULL;
    size_t size = 0;
    SDL_Surface* picture = NULL;
    // Every outcome reaches the free and the optional close below, so the source is closed whether
    // or not the picture loaded.
    if (!readAll(source, &bytes, &size)) {
        setLayerError("the picture could not be read");
    } else {
        picture = pictureFromBytes(bytes, size);
    }
    free(bytes);
    if (freeSource) SDL_RWclose(source);
    return picture;
}

static void putLittle32(Uint8* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<Uint8>(value >> (8 * i));
}

// Writes an 8-bit surface as a BMP: its palette, its rows bottom first, each padded to 4 bytes.
int SDL_SaveBMP_RW(SDL_Surface* surface, SDL_RWops* target, int freeTarget) {
    if (target == NULL) return -1;
    int result = -1;
    // A memory source has no file to write to, so the result stays -1, though it is still closed
    // when asked.
    if (surface != NULL && target->file != NULL) {
        const SDL_Palette* palette = surface->format->palette;
        uint32_t colours = static_cast<uint32_t>(palette->ncolors);
        // Rows hold one byte a pixel padded to 4: width 10 gives 12 bytes.
        uint32_t rowBytes = (static_cast<uint32_t>(surface->w) + 3) / 4 * 4;
        // The pixels follow the 54 header bytes and 4 bytes per palette entry; 256 colours puts
        // them at 1078.
        uint32_t pixelsAt = FILE_HEADER_BYTES + INFO_HEADER_BYTES + colours * 4;
        Uint8 header[FILE_HEADER_BYTES + INFO_HEADER_BYTES];
        memset(header, 0, sizeof header);
        header[0] = 'B';
        header[1] = 'M';
        putLittle32(header + 2, pixelsAt + rowBytes * surface->h);
        putLittle32(header + 10, pixelsAt);
        Uint8* info = header + FILE_HEADER_BYTES;
        putLittle32(info, INFO_HEADER_BYTES);
        putLittle32(info + 4, static_cast<uint32_t>(surface->w));
        // A positive height declares bottom-first rows, matching the loop below that starts at the
        // last row.
        putLittle32(info + 8, static_cast<uint32_t>(surface->h));
        // One plane at offset 12 and 8 bits at 14. The memset leaves the compression field 0,
        // meaning uncompressed.
        info[12] = 1;
        info[14] = 8;
        putLittle32(info + 20, rowBytes * surface->h);
        putLittle32(info + 32, colours);
        putLittle32(info + 36, colours);
        FILE* file = static_cast<FILE*>(target->file);
        int ok = fwrite(header, 1, sizeof header, file) == sizeof header;
        for (uint32_t i = 0; ok && i < colours; ++i) {
            Uint8 entry[4] = {palette->colors[i].b, palette->colors[i].g, palette->colors[i].r, 0};
            ok = fwrite(entry, 1, 4, file) == 4;
        }
        // A zeroed row keeps the padding bytes past the width at zero, since each copy fills only
        // the first w bytes.
        Uint8* row = static_cast<Uint8*>(calloc(rowBytes, 1));
        for (int32_t y = surface->h - 1; ok && row != NULL && y >= 0; --y) {
            memcpy(row, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch, static_cast<size_t>(surface->w));
            ok = fwrite(row, 1, rowBytes, file) == rowBytes;
        }
        free(row);
        // A failed row allocation writes no pixels, so it counts as failure too.
        if (ok && row != NULL) result = 0;
        if (result != 0) setLayerError("the picture could not be written");
    }
    // A failed close also fails the save, since buffered bytes may reach the file only when it
    // closes.
    if (freeTarget && SDL_RWclose(target) != 0) result = -1;
    return result;
}
