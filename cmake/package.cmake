# Lays out the folder that goes onto the handheld's SD card: the game as eggrun.gpe (the
# handheld's menu starts programs named *.gpe), the pictures and sounds it loads from the folder
# it runs in, and INSTALL.txt. Run by the package target:
#   cmake -DGAME=<executable> -DSOURCE_DIR=<repository> -DPACKAGE_DIR=<folder> [-DSTRIP=<strip>]
#         -P cmake/package.cmake
cmake_minimum_required(VERSION 3.16)

foreach(name GAME SOURCE_DIR PACKAGE_DIR)
  if(NOT ${name})
    message(FATAL_ERROR "package: ${name} not given")
  endif()
endforeach()

# The files the game loads at start-up, as its picture and sound tables in shell/assets.cpp
# name them; the package is no use with one missing.
file(STRINGS "${SOURCE_DIR}/shell/assets.cpp" table_lines REGEX "\"(graphics|sound)/[A-Za-z0-9_]+\\.(bmp|wav)\"")
set(GAME_FILES "")
foreach(line ${table_lines})
  string(REGEX MATCH "(graphics|sound)/[A-Za-z0-9_]+\\.(bmp|wav)" file "${line}")
  list(APPEND GAME_FILES "${file}")
endforeach()
list(LENGTH GAME_FILES file_count)
if(file_count EQUAL 0)
  message(FATAL_ERROR "package: no picture or sound files named in ${SOURCE_DIR}/shell/assets.cpp")
endif()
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
