// Reading and safely writing the best score file.
#include "files/best_score_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/folders.h"
#include "files/whole_number.h"

// The temporary file sits beside the target, so the rename stays within one folder.
static const char TEMPORARY_SUFFIX[] = ".new";
// A whole score and its newline fit easily; anything longer is not a best score file.
static const int32_t LONGEST_FILE = 16;
// Owner reads and writes, others read, as the umask allows.
static const mode_t FILE_MODE = 0644;

// "42\n" is 3 bytes and yields 42. At least one digit and the newline are needed, so the shortest
// file is 2 bytes; anything past 16 is refused.
int32_t bestScoreFromText(const char* text, int32_t length, int32_t& value) {
    // Digits, then one newline, then nothing.
    return length >= 2 && length <= LONGEST_FILE && text[length - 1] == '\n' &&
           readWholeNumber(std::string(text, static_cast<size_t>(length - 1)), 0, INT_MAX, value);
}

int32_t readBestScore(const std::string& path, int32_t& value) {
    int file = open(path.c_str(), O_RDONLY);
    if (file < 0) {
        // A missing file is the usual case before any score is kept, so it stays silent.
        if (errno != ENOENT) {
            std::fprintf(stderr, "eggrun: cannot read the best score %s: %s; playing without it\n", path.c_str(),
                         std::strerror(errno));
        }
        return 0;
    }
    // One byte more than LONGEST_FILE, so a longer file reads as 17 bytes and is refused as
    // damaged instead of being cut into a valid-looking score.
    char text[LONGEST_FILE + 1];
    ssize_t length = read(file, text, sizeof(text));
    // errno is saved before close, which may change it.
    int readError = length < 0 ? errno : 0;
    close(file);
    if (length < 0) {
        std::fprintf(stderr, "eggrun: cannot read the best score %s: %s; playing without it\n", path.c_str(),
                     std::strerror(readError));
        return 0;
    }
    if (!bestScoreFromText(text, static_cast<int32_t>(length), value)) {
        std::fprintf(stderr, "eggrun: the best score %s is damaged; playing without it\n", path.c_str());
        return 0;
    }
    return 1;
}

static int32_t writeAll(int file, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(file, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return 0;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 1;
}

int32_t writeBestScore(const std::string& path, int32_t value, int32_t lastStep) {
    size_t slash = path.rfind('/');
    // "best" gives ".", "a/b/best" gives "a/b", and "/best" keeps "/" rather than an empty folder.
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string temporary = path + TEMPORARY_SUFFIX;
    char text[LONGEST_FILE];
    int length = std::snprintf(text, sizeof(text), "%d\n", static_cast<int>(value));
    // "1234\n" has length 5 and half 2, so the halves are "12" and "34\n". A writer stopped
    // between them leaves a partial temporary file.
    int half = length / 2;

    const char* failed = NULL;
    int file = -1;
    if (!makeFolders(folder, PRIVATE_FOLDER)) failed = "cannot make its folder";
    // Steps run in enum order up to lastStep and stop at the first failure. Stopping early without
    // a failure returns 1 with the later steps never taken.
    for (int32_t step = WRITE_OPEN_TEMPORARY; failed == NULL && step <= lastStep; ++step) {
        switch (step) {
        case WRITE_OPEN_TEMPORARY:
            file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, FILE_MODE);
            if (file < 0) failed = "cannot write";
            break;
        case WRITE_FIRST_HALF:
            if (!writeAll(file, text, static_cast<size_t>(half))) failed = "cannot write";
            break;
        case WRITE_SECOND_HALF:
            if (!writeAll(file, text + half, static_cast<size_t>(length - half))) failed = "cannot write";
            break;
        case WRITE_FLUSH:
            if (fsync(file) != 0) failed = "cannot flush";
            break;
        case WRITE_CLOSE: {
            int closed = close(file);
            // The descriptor is forgotten even when close fails, so the cleanup below cannot close
            // it a second time.
            file = -1;
            if (closed != 0) failed = "cannot close";
            break;
        }
        case WRITE_RENAME:
            if (rename(temporary.c_str(), path.c_str()) != 0) failed = "cannot rename over";
            break;
        case WRITE_FLUSH_FOLDER: {
            // The rename itself is kept only once the folder is flushed too; a folder that
            // cannot be opened for it is no reason to give up the score.
            int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            if (directory >= 0) {
                fsync(directory);
                close(directory);
            }
            break;
        }
        default: break;
        }
    }
    if (failed == NULL) return 1;
    // errno is taken before close and unlink can overwrite it.
    int error = errno;
    if (file >= 0) close(file);
    // The file at path is untouched until the rename succeeds, so removing the temporary leaves
    // the old score in place.
    unlink(temporary.c_str());
    std::fprintf(stderr, "eggrun: the best score is not kept: %s %s: %s\n", failed, path.c_str(), std::strerror(error));
    return 0;
}
