// The solution movies the demo plays, one per layout, built into the game so that they go
// wherever the game goes.
#pragma once

#include <stdint.h>

// How many movies the demo plays in turn, the one for level 0 first; set where the build
// gathers them (cmake/demo-movies.cmake).
extern const int32_t DEMO_MOVIE_COUNT;

// Each movie's whole text; made at build time from tests/movies/solve-level-N.movie.
extern const char* const DEMO_MOVIES[];
