# Lays out the folder that goes onto the handheld's SD card: the game as eggrun.gpe (the
# handheld's menu starts programs named *.gpe), the pictures and sounds it loads from the folder
# it runs in, and INSTALL.txt. Run by the package target:
#   cmake -DGAME=<executable> -DLIST_FILES=<eggrun-files> [-DEMULATOR=<runner>] -DSOURCE_DIR=<repository>
#         -DPACKAGE_DIR=<folder> [-DSTRIP=<strip>] -P cmake/package.cmake
# The files come from the game's own tables, printed by eggrun-files; a cross build runs it
# through its emulator (CMAKE_CROSSCOMPILING_EMULATOR).
cmake_minimum_required(VERSION 3.16)

foreach(name GAME LIST_FILES SOURCE_DIR PACKAGE_DIR)
  if(NOT ${name})
    message(FATAL_ERROR "package: ${name} not given")
  endif()
endforeach()

execute_process(COMMAND ${EMULATOR} "${LIST_FILES}"
  RESULT_VARIABLE listed OUTPUT_VARIABLE GAME_FILES ERROR_VARIABLE list_error)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "package: ${LIST_FILES} could not list the game's files (${listed}): ${list_error}"
    "A cross build needs an emulator to run it: set CMAKE_CROSSCOMPILING_EMULATOR (e.g. qemu-arm).")
endif()
string(STRIP "${GAME_FILES}" GAME_FILES)
string(REPLACE "\n" ";" GAME_FILES "${GAME_FILES}")
if(NOT GAME_FILES)
  message(FATAL_ERROR "package: ${LIST_FILES} listed no files")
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
file(COPY "${SOURCE_DIR}/handheld/INSTALL.txt" DESTINATION "${PACKAGE_DIR}")
message(STATUS "package: ${PACKAGE_DIR} holds eggrun.gpe, graphics/, sound/ and INSTALL.txt")
