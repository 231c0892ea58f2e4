// The player's folders, found as every desktop program finds them.
#include "shell/folders.h"

#include <cstdlib>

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
