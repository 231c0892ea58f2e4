// The game's version, set in one place: the project's version in the build.
#pragma once

extern const char GAME_VERSION[];
