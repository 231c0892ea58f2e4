// The build hands the project's version to this file alone.
#include "shell/version.h"

#ifndef EGGRUN_VERSION
#define EGGRUN_VERSION "unknown"
#endif

const char GAME_VERSION[] = EGGRUN_VERSION;
