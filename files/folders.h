// Folders made on the way to a file the game or a tool writes.
#pragma once

#include <stdint.h>
#include <string>

// Who may enter a folder made: its owner alone (the player's data), or everyone (a tool's
// output, as the umask allows).
enum FolderAccess {
    PRIVATE_FOLDER = 0700,
    SHARED_FOLDER = 0777
};

// Makes the folder and any missing folder above it. Returns 1 when it is there (made or
// found), 0 when it cannot be made or something else has its name.
int32_t makeFolders(const std::string& folder, int32_t access);
