# Where an install puts the game: the GNU folders (share/ for its data, the menu entry, the icon,
# the manual page and the documents), and the games folder for the game itself, as Debian keeps
# its games (/usr/games). The game looks for its data from its own folder, so that relative path
# is built in: DATA_FROM_BIN (games/ -> share/eggrun, "../share/eggrun").
include(GNUInstallDirs)
set(EGGRUN_GAMES_DIR games CACHE STRING
    "Where the game is installed, under the install prefix or as an absolute path (default: games)")
if(IS_ABSOLUTE "${EGGRUN_GAMES_DIR}")
  set(EGGRUN_INSTALL_FULL_GAMES_DIR "${EGGRUN_GAMES_DIR}")
else()
  set(EGGRUN_INSTALL_FULL_GAMES_DIR "${CMAKE_INSTALL_PREFIX}/${EGGRUN_GAMES_DIR}")
endif()
file(RELATIVE_PATH DATA_FROM_BIN "${EGGRUN_INSTALL_FULL_GAMES_DIR}" "${CMAKE_INSTALL_FULL_DATADIR}/eggrun")
