// Bounded whole-file reads.
#include "files/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/whole_number.h"

static const int64_t KIB = 1024;
static const int64_t MIB = 1024 * KIB;

// The bound in words: "16 MiB", "64 KiB", or a count of bytes.
static std::string sizeWords(int64_t bytes) {
    // MiB is tested first because every MiB multiple is also a KiB multiple. 16777216 gives "16
    // MiB", 65536 gives "64 KiB", and 1000 gives "1000 bytes".
    if (bytes % MIB == 0) return wholeNumberText(bytes / MIB) + " MiB";
    if (bytes % KIB == 0) return wholeNumberText(bytes / KIB) + " KiB";
    return wholeNumberText(bytes) + " bytes";
}

// The bound is checked before each append, so a file of exactly mostBytes is taken and bytes never
// holds more. On any failure bytes is left empty.
std::string readWholeFile(const std::string& path, int64_t mostBytes, std::string& bytes) {
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == NULL) return std::strerror(errno);
    char block[4096];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) {
        if (static_cast<int64_t>(bytes.size() + count) > mostBytes) {
            std::fclose(file);
            bytes.clear();
            return "it is larger than " + sizeWords(mostBytes);
        }
        bytes.append(block, count);
    }
    // fread returns 0 both at end of file and on error, so ferror tells them apart.
    int failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        bytes.clear();
        return "it cannot be read";
    }
    return "";
}

// The path is put into the message here, so callers only print error.
int32_t readTextFile(const std::string& path, int64_t mostBytes, std::string& text, std::string& error) {
    std::string fault = readWholeFile(path, mostBytes, text);
    if (fault.empty()) return 1;
    error = "cannot read " + path + ": " + fault;
    return 0;
}
