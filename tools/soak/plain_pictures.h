// Plain stand-in pictures for trees that have no art yet, and for the fuzzers: every sheet the
// game loads, patterned so that blits copy real pixels and leave keyed ones out.
#pragma once

#include <string>

// Writes graphics/*.bmp under folder (which must exist). Returns 0, or 1 when a file cannot be
// written.
int writePlainPictures(const std::string& folder);

// Deletes what writePlainPictures wrote, and the folder itself if it is then empty.
void removePlainPictures(const std::string& folder);
