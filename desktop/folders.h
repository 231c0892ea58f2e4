// Where the game's files live on the desktop: its pictures and sounds, the player's settings
// and the best score.
#pragma once

#include <cstdint>
#include <string>

// A folder of the player's own under the XDG variable (XDG_CONFIG_HOME, XDG_DATA_HOME), or
// under the home folder when it is unset, empty or not absolute; then the game's own folder
// "eggrun" inside it. "" when there is no home folder either.
std::string playerFolder(const char* xdgVariable, const char* underHome);

// The folder holding the game's graphics/ and sound/ on the desktop: beside the game's own
// executable first, then the installed data folder found from it, then the working directory
// ("" as the folder). Returns 0 when none holds them, with the folders looked in, in order.
int32_t findGameFiles(std::string& folder, std::string& lookedIn);
