// The solution movies the demo plays, one per layout, built into the game so that they go
// wherever the game goes.
#pragma once

#include <cstdint>

// The demo plays the movies for levels 0 to 7 in turn.
static const int32_t DEMO_MOVIE_COUNT = 8;

// Each movie's whole text; made at build time from tests/movies/solve-level-N.movie.
extern const char* const DEMO_MOVIES[DEMO_MOVIE_COUNT];
