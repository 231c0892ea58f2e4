# Installed as Debian installs a game: the game in the games folder (EGGRUN_GAMES_DIR, games/
# under the prefix; cmake/install-dirs.cmake), its pictures and sounds in share/eggrun/, the
# menu entry and the icon where the desktop looks for them, the manual page eggrun(6), and the
# copyright and the changelog in share/doc/eggrun/:
#   cmake --install build/release --prefix P
install(TARGETS eggrun RUNTIME DESTINATION ${EGGRUN_GAMES_DIR})
# A stripped install (cmake --install --strip, and the Debian package) also drops the compiler's
# notes, as Debian strips its programs.
if(IS_ABSOLUTE "${EGGRUN_GAMES_DIR}")
  set(installed_game "${EGGRUN_GAMES_DIR}/eggrun")
else()
  set(installed_game "\${CMAKE_INSTALL_PREFIX}/${EGGRUN_GAMES_DIR}/eggrun")
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}${installed_game}\" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"strip ${installed_game}: \${status}\")
    endif()
  endif()")
file(GLOB INSTALL_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/graphics/*.bmp)
file(GLOB INSTALL_SOUNDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sound/*.wav)
install(FILES ${INSTALL_PICTURES} DESTINATION ${CMAKE_INSTALL_DATADIR}/eggrun/graphics)
install(FILES ${INSTALL_SOUNDS} DESTINATION ${CMAKE_INSTALL_DATADIR}/eggrun/sound)
install(FILES desktop/eggrun.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
# The larger sizes that application grids show, and the scalable one, all from art/icon.txt.
foreach(icon_size 48 64 128 256)
  install(FILES desktop/icons/eggrun-${icon_size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${icon_size}x${icon_size}/apps
          RENAME eggrun.png)
endforeach()
install(FILES desktop/icons/eggrun.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The menu entry names the installed game by its whole path: the games folder is not on every
# desktop session's PATH. The path is known only when installing (cmake --install --prefix,
# or the Debian package's /usr), so the entry's Exec line is written then.
install(CODE "
  set(EGGRUN_DESKTOP_ENTRY \"${CMAKE_SOURCE_DIR}/desktop/eggrun.desktop\")
  set(EGGRUN_DESKTOP_ENTRY_OUT \"${CMAKE_BINARY_DIR}/install/eggrun.desktop\")
  set(EGGRUN_GAMES_DIR \"${EGGRUN_GAMES_DIR}\")
  set(EGGRUN_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/install-desktop-entry.cmake\")")

# The manual page and the changelog are installed gzipped (gzip -9n: no name or time inside,
# so the same sources give the same files); they are made when the build is configured, so that
# an install needs nothing built but the game.
find_program(GZIP_PROGRAM gzip)
if(NOT GZIP_PROGRAM)
  message(FATAL_ERROR "gzip not found: it packs the manual page and the changelog (apt-get install gzip)")
endif()
function(eggrun_gzip source target)
  execute_process(COMMAND ${GZIP_PROGRAM} -9n -c INPUT_FILE ${source} OUTPUT_FILE ${target}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source} failed: ${status}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
set(EGGRUN_INSTALL_BUILD ${CMAKE_BINARY_DIR}/install)
file(MAKE_DIRECTORY ${EGGRUN_INSTALL_BUILD})
eggrun_gzip(${CMAKE_SOURCE_DIR}/desktop/eggrun.6 ${EGGRUN_INSTALL_BUILD}/eggrun.6.gz)
install(FILES ${EGGRUN_INSTALL_BUILD}/eggrun.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package's maintainer, written into the package and signing the changelog. The
# placeholder stands until the one who publishes the package sets it:
#   cmake -S . -B build/release -DEGGRUN_MAINTAINER="Name <address>"
# (scripts/lint-package lets lintian's bogus-mail-host pass for this placeholder alone.)
set(EGGRUN_MAINTAINER "eggrun developers <eggrun@localhost>" CACHE STRING
    "The Debian package's maintainer, as Name <address>")

# The changelog (a native package's, so changelog.gz): its latest entry must be this version.
set(EGGRUN_CHANGELOG ${CMAKE_SOURCE_DIR}/desktop/debian/changelog)
file(STRINGS ${EGGRUN_CHANGELOG} changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^eggrun \\(([^)]+)\\) ")
  message(FATAL_ERROR "${EGGRUN_CHANGELOG}: the first line is not an entry of eggrun: ${changelog_top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${EGGRUN_CHANGELOG}: the latest entry is ${CMAKE_MATCH_1}, but the project's version "
                      "is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
configure_file(${EGGRUN_CHANGELOG} ${EGGRUN_INSTALL_BUILD}/changelog @ONLY)
eggrun_gzip(${EGGRUN_INSTALL_BUILD}/changelog ${EGGRUN_INSTALL_BUILD}/changelog.gz)
install(FILES ${EGGRUN_INSTALL_BUILD}/changelog.gz desktop/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The release build is hardened as Debian builds its packages (dpkg-buildflags: fortified C
# library calls, stack protector, read-only relocations), and binds every symbol at start-up.
# Not for the handheld's own build, whose old static libraries lack the fortified calls.
if(NOT GP2X_SYSROOT AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_definitions(eggrun-game PUBLIC $<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
  target_compile_options(eggrun-game PUBLIC $<$<CONFIG:Release>:-fstack-protector-strong>)
  target_link_options(eggrun-game PUBLIC $<$<CONFIG:Release>:LINKER:-z,relro,-z,now>)
endif()

# The Debian package of the same files, under /usr: cmake --build build/release --target deb
# writes build/release/eggrun_<version>_<arch>.deb. Its configuration has a name of its own,
# so that the handheld's package target keeps its name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME eggrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-screen platform game: gather the eggs, mind the swans")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/desktop/debian/description)
set(CPACK_PACKAGE_CONTACT "${EGGRUN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackDebConfig.cmake)
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackDebSourceConfig.cmake)
include(CPack)
add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackDebConfig.cmake -B ${CMAKE_BINARY_DIR}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM)
add_dependencies(deb eggrun)
