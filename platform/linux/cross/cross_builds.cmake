# The Linux programs for ARM Linux (a Raspberry Pi's Raspberry Pi OS or
# Debian), cross-built from the same sources whenever Debian's cross
# compiler for an architecture is on the machine. Each is this same project
# configured as a build of its own (other compiler, other system) with the
# triplet's toolchain file, as a step of this one:
#
#   cmake --build <build dir> --target linux_arm64    (also part of "all")
#
# leaves the programs and the peers in <build dir>/arm64/bin, and
#
#   cmake --build <build dir> --target packages
#
# makes the .deb of this machine's architecture and of each cross build in
# <build dir>.

# Debian's name of each architecture, and its GNU triplet: the compiler's
# prefix, the toolchain file's name, where its libraries are (/usr/TRIPLET).
set(LINUX_CROSS_TARGETS arm64=aarch64-linux-gnu armhf=arm-linux-gnueabihf)

# What the tests and the packages find: each architecture built, its
# triplet and its build directory.
set(LINUX_CROSS_BUILT "" CACHE INTERNAL "the architectures cross-built")
if(LINUX_CROSS_ARCH)
  return() # this is a cross build itself
endif()

set(packages_commands COMMAND cpack --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${CMAKE_BINARY_DIR})
set(packages_depends ${SERIALLINK_PROGRAMS} boardsim lcdsim dos_programs)

if(SANITIZE)
  # The sanitizers are the host compiler's.
  message(STATUS "Linux programs for ARM: not built in the sanitizer build")
else()
  include(ExternalProject)
  string(REPLACE ";" "|" dos_programs "${DOS_PROGRAMS}")
  set(built)
  foreach(target ${LINUX_CROSS_TARGETS})
    string(REPLACE "=" ";" pair ${target})
    list(GET pair 0 arch)
    list(GET pair 1 triplet)
    find_program(CROSS_CXX_${arch} NAMES ${triplet}-g++)
    if(NOT CROSS_CXX_${arch})
      message(STATUS "Linux programs for ${arch}: not built (no ${triplet}-g++)")
      continue()
    endif()
    set(dir ${CMAKE_BINARY_DIR}/${arch})
    set(outputs)
    foreach(program ${SERIALLINK_PROGRAMS} boardsim lcdsim)
      list(APPEND outputs ${dir}/bin/${program})
    endforeach()
    ExternalProject_Add(linux_${arch}
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${dir}
      LIST_SEPARATOR |
      CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/${triplet}.cmake
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DLINUX_CROSS_ARCH=${arch}
        -DBUILD_TESTING=OFF
        -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
        # The package holds the DOS builds too: they are this build's.
        -DDOS_PROGRAMS=${dos_programs}
      DEPENDS dos_programs
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${outputs}
      USES_TERMINAL_BUILD OFF)
    list(APPEND built "${arch}=${triplet}=${dir}")
    list(APPEND packages_commands COMMAND cpack --config ${dir}/CPackConfig.cmake -B ${CMAKE_BINARY_DIR})
    list(APPEND packages_depends linux_${arch})
  endforeach()
  set(LINUX_CROSS_BUILT ${built} CACHE INTERNAL "the architectures cross-built")
endif()

add_custom_target(packages ${packages_commands}
  COMMENT "Debian packages: seriallink_${PROJECT_VERSION}_*.deb" VERBATIM)
add_dependencies(packages ${packages_depends})
