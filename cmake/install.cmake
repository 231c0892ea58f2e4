# Installed like any program: the game in bin/, its pictures and sounds in share/eggrun/, the
# menu entry and the icon where the desktop looks for them:
#   cmake --install build/release --prefix P
install(TARGETS eggrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB INSTALL_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/graphics/*.bmp)
file(GLOB INSTALL_SOUNDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sound/*.wav)
install(FILES ${INSTALL_PICTURES} DESTINATION ${CMAKE_INSTALL_DATADIR}/eggrun/graphics)
install(FILES ${INSTALL_SOUNDS} DESTINATION ${CMAKE_INSTALL_DATADIR}/eggrun/sound)
install(FILES desktop/eggrun.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/eggrun.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

# The Debian package of the same files, under /usr: cmake --build build/release --target deb
# writes build/release/eggrun_<version>_<arch>.deb. Its configuration has a name of its own,
# so that the handheld's package target keeps its name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME eggrun)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-screen platform game: gather the eggs, mind the swans")
set(CPACK_PACKAGE_CONTACT "eggrun developers <eggrun@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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
