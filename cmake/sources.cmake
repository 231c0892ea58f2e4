# The game's sources, listed once for every build of it: the native builds here, the handheld's
# and the browser's (web/CMakeLists.txt includes this file too). Each folder is one room:
#   EGGRUN_GAME_SOURCES      shell/ world/ actors/ draw/ files/: the game, on every platform
#   EGGRUN_DRIVE_SOURCES     drive/: what drives the game from outside (input, movies, the demo,
#                            the headless runner, the best score), on every platform
#   EGGRUN_CHECKER_SOURCES   checker/: the level checker, the rules every layout keeps and the
#                            proof by the runner's own movement that it can be played
#   EGGRUN_GATE_SOURCES      gate/: the gate a level pack passes before a desktop program plays
#                            it, its layouts proven side by side by worker processes (the browser
#                            proves its own way, in a Web Worker, and lists none of these)
#   EGGRUN_DESKTOP_SOURCES   desktop/: the desktop game's main, window, pads and folders
#   EGGRUN_HANDHELD_SOURCES  handheld/: the handheld's main and its hand-over to the menu
set(EGGRUN_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(EGGRUN_ROOT ${EGGRUN_ROOT} ABSOLUTE)
file(GLOB EGGRUN_GAME_SOURCES CONFIGURE_DEPENDS
  ${EGGRUN_ROOT}/shell/*.cpp ${EGGRUN_ROOT}/world/*.cpp ${EGGRUN_ROOT}/actors/*.cpp
  ${EGGRUN_ROOT}/draw/*.cpp ${EGGRUN_ROOT}/files/*.cpp)
file(GLOB EGGRUN_DRIVE_SOURCES CONFIGURE_DEPENDS ${EGGRUN_ROOT}/drive/*.cpp)
file(GLOB EGGRUN_CHECKER_SOURCES CONFIGURE_DEPENDS ${EGGRUN_ROOT}/checker/*.cpp)
file(GLOB EGGRUN_GATE_SOURCES CONFIGURE_DEPENDS ${EGGRUN_ROOT}/gate/*.cpp)
file(GLOB EGGRUN_DESKTOP_SOURCES CONFIGURE_DEPENDS ${EGGRUN_ROOT}/desktop/*.cpp)
file(GLOB EGGRUN_HANDHELD_SOURCES CONFIGURE_DEPENDS ${EGGRUN_ROOT}/handheld/*.cpp)
# The demo's movies, built into the drivers as a generated source (DEMO_MOVIES_SOURCE).
include(${CMAKE_CURRENT_LIST_DIR}/demo-movies.cmake)
