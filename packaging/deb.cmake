# The Debian package: cpack -G DEB in the build directory makes
# seriallink_<version>_<arch>.deb, for apt install ./seriallink_*.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME seriallink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "seriallink")
set(CPACK_PACKAGE_CONTACT "seriallink maintainers <seriallink@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hex loader, display console and link probe for a serial line")
programs_of(loaders KIND loader)
prose_list(loader_list and ${loaders})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Console programs for a microcontroller board and a character LCD on a\n\
PC's first serial port: the loader, one build per line speed\n\
(${loader_list}),\n\
loads a hex file into the board, panelctl sends instructions and text to\n\
the display, linkprobe brings the line up and asks the board for its\n\
prompt. With simulated peers (boardsim, lcdsim) for trying them without\n\
hardware, and the DOS builds.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(LINUX_CROSS_ARCH)
  # A package for another architecture: its dependencies are found once
  # its programs are staged (cross_depends.cmake).
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${LINUX_CROSS_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_CROSS_LIBRARY_DIR /usr/${CMAKE_LIBRARY_ARCHITECTURE}/lib)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cross_depends.cmake)
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
