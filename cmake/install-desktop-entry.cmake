# Installs the menu entry with its Exec line naming the game where this install puts it: run
# while installing (cmake/install.cmake), when CMAKE_INSTALL_PREFIX is the install's own prefix
# (the Debian package's is /usr). Given: EGGRUN_DESKTOP_ENTRY (the entry's source),
# EGGRUN_DESKTOP_ENTRY_OUT (where the written entry is kept), EGGRUN_GAMES_DIR and
# EGGRUN_APPLICATIONS_DIR (each under the prefix, or absolute).

if(IS_ABSOLUTE "${EGGRUN_GAMES_DIR}")
  set(game "${EGGRUN_GAMES_DIR}/eggrun")
else()
  set(game "${CMAKE_INSTALL_PREFIX}/${EGGRUN_GAMES_DIR}/eggrun")
endif()
if(IS_ABSOLUTE "${EGGRUN_APPLICATIONS_DIR}")
  set(applications "${EGGRUN_APPLICATIONS_DIR}")
else()
  set(applications "${CMAKE_INSTALL_PREFIX}/${EGGRUN_APPLICATIONS_DIR}")
endif()

# The path as the Exec key wants it: a percent sign doubled; a path with a space or another
# reserved character in double quotes, with " ` $ and \ escaped inside them; then every
# backslash doubled, as in any string value of the entry.
string(REPLACE "%" "%%" command "${game}")
if(command MATCHES "[^-A-Za-z0-9_/.,+=@:%]")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" command "${command}")
  endforeach()
  set(command "\"${command}\"")
endif()
string(REPLACE "\\" "\\\\" command "${command}")

file(READ "${EGGRUN_DESKTOP_ENTRY}" entry)
string(REGEX MATCHALL "(^|\n)Exec=[^\n]*" exec_lines "${entry}")
list(LENGTH exec_lines exec_count)
if(NOT exec_count EQUAL 1)
  message(FATAL_ERROR "${EGGRUN_DESKTOP_ENTRY}: expected one Exec line, found ${exec_count}")
endif()
string(REGEX MATCH "(^|\n)Exec=[^\n]*" exec_line "${entry}")
string(REGEX MATCH "^\n?" line_start "${exec_line}")
string(REPLACE "${exec_line}" "${line_start}Exec=${command}" entry "${entry}")

file(WRITE "${EGGRUN_DESKTOP_ENTRY_OUT}" "${entry}")
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${EGGRUN_DESKTOP_ENTRY_OUT}")
