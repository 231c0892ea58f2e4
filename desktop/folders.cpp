// The player's folders, found as every desktop program finds them.
#include "desktop/folders.h"

#include <cstdlib>

#include <unistd.h>

static const char GAME_FOLDER[] = "/eggrun";

std::string playerFolder(const char* xdgVariable, const char* underHome) {
    const char* xdg = std::getenv(xdgVariable);
    // A relative path in the variable counts as unset.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + GAME_FOLDER;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return "";
    std::string folder = home;
    if (folder.back() != '/') folder += '/';
    return folder + underHome + GAME_FOLDER;
}

// Where the installed pictures and sounds lie, seen from the folder of the installed game.
#ifndef EGGRUN_DATA_FROM_BIN
#define EGGRUN_DATA_FROM_BIN "../share/eggrun"
#endif
static const char DATA_FROM_BIN[] = EGGRUN_DATA_FROM_BIN;
// A folder holds the game's files when this one is there.
static const char MARK_FILE[] = "graphics/start.bmp";
static const int32_t PATH_MAX_BYTES = 4096;

// The folder of the running executable, or "" when the system does not say.
static std::string executableFolder() {
    char path[PATH_MAX_BYTES];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    std::string folder = path;
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : folder.substr(0, slash == 0 ? 1 : slash);
}

static int32_t holdsGameFiles(const std::string& folder) {
    std::string mark = folder.empty() ? MARK_FILE : folder + "/" + MARK_FILE;
    return access(mark.c_str(), R_OK) == 0;
}

int32_t findGameFiles(std::string& folder, std::string& lookedIn) {
    std::string beside = executableFolder();
    std::string candidates[3];
    int32_t count = 0;
    if (!beside.empty()) {
        candidates[count++] = beside;
        candidates[count++] = beside + "/" + DATA_FROM_BIN;
    }
    candidates[count++] = "";  // the working directory
    lookedIn.clear();
    for (int32_t i = 0; i < count; ++i) {
        if (holdsGameFiles(candidates[i])) {
            folder = candidates[i];
            return 1;
        }
        if (!lookedIn.empty()) lookedIn += ", ";
        lookedIn += candidates[i].empty() ? "the working directory" : candidates[i];
    }
    return 0;
}
