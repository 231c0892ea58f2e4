# The demo's movies, the solution movies of levels 0 to 7 under tests/movies, built into the
# game as a generated source. Included by the game's build and by the browser's; sets
# DEMO_MOVIES_SOURCE, the file to compile with the game's own sources.
set(DEMO_MOVIES_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(DEMO_MOVIES_SOURCE ${CMAKE_BINARY_DIR}/generated/demo_movies.cpp)
set(DEMO_MOVIE_COUNT 8)
set(DEMO_MOVIE_FILES "")
math(EXPR last_demo_movie "${DEMO_MOVIE_COUNT} - 1")
foreach(n RANGE ${last_demo_movie})
  list(APPEND DEMO_MOVIE_FILES ${DEMO_MOVIES_ROOT}/tests/movies/solve-level-${n}.movie)
endforeach()
add_custom_command(OUTPUT ${DEMO_MOVIES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${DEMO_MOVIES_ROOT} -DOUTPUT=${DEMO_MOVIES_SOURCE}
          -DCOUNT=${DEMO_MOVIE_COUNT} -P ${DEMO_MOVIES_ROOT}/cmake/embed-demo.cmake
  DEPENDS ${DEMO_MOVIE_FILES} ${DEMO_MOVIES_ROOT}/cmake/embed-demo.cmake
  COMMENT "Building the demo's movies into the game"
  VERBATIM)
