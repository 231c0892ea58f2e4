// Reading a whole source, for the picture and the sound loaders.
#pragma once

#include <stddef.h>

#include "SDL.h"

// The source's bytes in a new buffer (free it); 0 when they could not all be read.
int readAll(SDL_RWops* source, Uint8** bytes, size_t* size);
