# Builds the demo's movies into the game: writes OUTPUT, a C++ file that holds each of the
# solution movies tests/movies/solve-level-N.movie (N from 0 to COUNT - 1) as one string.
#   cmake -DSOURCE_DIR=<repository> -DOUTPUT=<file> -DCOUNT=<n> -P cmake/embed-demo.cmake
cmake_minimum_required(VERSION 3.16)

set(text "// Made by cmake/embed-demo.cmake from tests/movies/solve-level-N.movie; do not edit.\n")
string(APPEND text "#include \"drive/demo_movies.h\"\n\nconst int32_t DEMO_MOVIE_COUNT = ${COUNT};\n\nconst char* const DEMO_MOVIES[] = {\n")
math(EXPR last "${COUNT} - 1")
foreach(n RANGE ${last})
  set(movie "${SOURCE_DIR}/tests/movies/solve-level-${n}.movie")
  if(NOT EXISTS "${movie}")
    message(FATAL_ERROR "embed-demo: the demo needs ${movie}, and it is not there")
  endif()
  file(READ "${movie}" content)
  if(content MATCHES "\\)movie\"")
    message(FATAL_ERROR "embed-demo: ${movie} holds the text that ends the string")
  endif()
  string(APPEND text "    R\"movie(${content})movie\",\n")
endforeach()
string(APPEND text "};\n")
file(WRITE "${OUTPUT}" "${text}")
