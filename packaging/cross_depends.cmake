# Run by cpack after the install into its staging tree (CPACK_PRE_BUILD_SCRIPTS),
# for a package of another architecture: its dependencies, as dpkg-shlibdeps
# finds them for the programs in the tree.
#
# This machine knows the other architecture's libraries only through its
# cross packages (libc6-arm64-cross, in /usr/TRIPLET/lib), whose shlibs name
# the packages as "libc6:arm64" or "libgcc-s1-arm64-cross"; on the target
# they are libc6 and libgcc-s1.
set(work ${CPACK_TOPLEVEL_DIRECTORY}/cross-depends)
file(REMOVE_RECURSE ${work})
file(WRITE ${work}/debian/control "Source: ${CPACK_PACKAGE_NAME}\n\nPackage: ${CPACK_PACKAGE_NAME}\nArchitecture: any\n")
file(GLOB_RECURSE binaries LIST_DIRECTORIES false ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
          dpkg-shlibdeps -O -l${CPACK_CROSS_LIBRARY_DIR} ${binaries}
  WORKING_DIRECTORY ${work}
  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE problems
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps for ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}: ${problems}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" depends "${found}")
string(REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" "" depends "${depends}")
string(REPLACE "-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross" "" depends "${depends}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
message(STATUS "Depends: ${depends}")
