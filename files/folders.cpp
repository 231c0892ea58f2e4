// Making a folder and those above it.
#include "files/folders.h"

#include <cerrno>

#include <sys/stat.h>

// For "/a/b", "/a" is made first; a leading slash stops the recursion. EEXIST counts as success
// when the folder appears between stat and mkdir.
int32_t makeFolders(const std::string& folder, int32_t access) {
    if (folder.empty()) return 1;
    struct stat status;
    if (stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? 1 : 0;
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash), access)) return 0;
    return mkdir(folder.c_str(), static_cast<mode_t>(access)) == 0 || errno == EEXIST;
}
