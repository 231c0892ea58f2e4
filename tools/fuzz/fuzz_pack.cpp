// Fuzzes the level pack reader: any bytes are refused with the line (and column) of their first
// fault, or read; what is read, written back, reads as the same pack.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "world/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Pack pack;
    std::string fault;
    if (!readPack(text, pack, fault)) {
        if (fault.compare(0, 5, "line ") != 0 && fault.compare(0, 9, "the file ") != 0) std::abort();
        return 0;
    }
    if (pack.layoutCount < 1 || pack.layoutCount > PACK_MOST_LAYOUTS || pack.name.empty()) std::abort();
    Pack again;
    std::string written = packText(pack);
    if (!readPack(written, again, fault) || packText(again) != written || packDigest(again) != packDigest(pack)) {
        std::abort();
    }
    return 0;
}
