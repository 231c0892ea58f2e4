# Builds the demo's movies into the game: writes OUTPUT, a C++ file that holds each of the
# solution movies tests/movies/solve-level-N.movie (N from 0 to COUNT - 1) as one string.
#   cmake -DSOURCE_DIR=<repository> -DOUTPUT=<file> -DCOUNT=<n> -P cmake/embed-demo.cmake
# Each line of a movie is written as a plain string literal of its own ending in \n, and the
# compiler joins them: the file is C++98, as the handheld's compilers read it.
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
  # The last line's end is written after the loop below, so that no empty literal follows it.
  set(last_end "")
  if(content MATCHES "\n$")
    string(REGEX REPLACE "\n$" "" content "${content}")
    set(last_end "\\n")
  endif()
  # Backslashes and quotes would end or change the string, and a question mark could begin a
  # trigraph.
  string(REPLACE "\\" "\\\\" content "${content}")
  string(REPLACE "\"" "\\\"" content "${content}")
  string(REPLACE "?" "\\?" content "${content}")
  string(REPLACE "\n" "\\n\"\n    \"" content "${content}")
  string(APPEND text "    \"${content}${last_end}\",\n")
endforeach()
string(APPEND text "};\n")
file(WRITE "${OUTPUT}" "${text}")
