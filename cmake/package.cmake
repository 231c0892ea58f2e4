# Lays out the folder that goes onto the handheld's SD card: the game as eggrun.gpe (the
# handheld's menu starts programs named *.gpe), the pictures and sounds it loads from the folder
# it runs in, and INSTALL.txt. Run by the package target:
#   cmake -DGAME=<executable> -DSOURCE_DIR=<repository> -DPACKAGE_DIR=<folder> [-DSTRIP=<strip>]
#         -P cmake/package.cmake
cmake_minimum_required(VERSION 3.16)

# The files the game loads at start-up; the package is no use with one missing.
set(GAME_FILES
  graphics/start.bmp graphics/blocks.bmp graphics/frontend.bmp graphics/numbers.bmp
  graphics/runner.bmp graphics/swans.bmp graphics/quillo.bmp
  sound/leftrite.wav sound/fall.wav sound/jump.wav sound/updown.wav
  sound/egg.wav sound/grain.wav sound/tune.wav sound/applause.wav)

foreach(name GAME SOURCE_DIR PACKAGE_DIR)
  if(NOT ${name})
    message(FATAL_ERROR "package: ${name} not given")
  endif()
endforeach()
set(missing "")
foreach(file ${GAME_FILES})
  if(NOT EXISTS "${SOURCE_DIR}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "package: the game needs ${missing} in ${SOURCE_DIR}, and they are not there")
endif()

file(REMOVE_RECURSE "${PACKAGE_DIR}")
file(MAKE_DIRECTORY "${PACKAGE_DIR}/graphics" "${PACKAGE_DIR}/sound")
foreach(file ${GAME_FILES})
  get_filename_component(folder "${file}" DIRECTORY)
  file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${PACKAGE_DIR}/${folder}")
endforeach()
file(COPY "${GAME}" DESTINATION "${PACKAGE_DIR}")
get_filename_component(game_name "${GAME}" NAME)
file(RENAME "${PACKAGE_DIR}/${game_name}" "${PACKAGE_DIR}/eggrun.gpe")
if(STRIP)
  execute_process(COMMAND "${STRIP}" "${PACKAGE_DIR}/eggrun.gpe" RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "package: ${STRIP} failed on eggrun.gpe")
  endif()
endif()
file(COPY "${CMAKE_CURRENT_LIST_DIR}/INSTALL.txt" DESTINATION "${PACKAGE_DIR}")
message(STATUS "package: ${PACKAGE_DIR} holds eggrun.gpe, graphics/, sound/ and INSTALL.txt")
