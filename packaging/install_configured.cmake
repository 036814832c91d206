# Included by the install step: installs a text file with the paths of the
# prefix it is installed to, which is known only then (cmake --install
# --prefix, or cpack's /usr below its staging DESTDIR).
#
#   install_configured(SOURCE DESTINATION NAME [GZIP] [LINKS name...])
#
# (configure_as_installed does the filling alone: the build's pages in
# build/man, readable before they are installed, use it too.)
#
# DESTINATION is relative to the prefix (or absolute). In SOURCE, @BINDIR@,
# @PKGDATADIR@, @DOCDIR@ and @MANDIR@ become the installed directories, and
# the lists of programs come from the table (programs.cmake): @LOADERS_MD@
# (`hexsend-1200`, ... and `...`), @LOADERS_MD_OR@ (... or ...),
# @DOS_PROGRAMS_MD@ (every .COM file), and for manual pages @LOADERS_MAN@
# (hexsend\-1200, ...), @LOADERS_MAN_AND@ (... and ...) and
# @LOADERS_DOS_MAN@ (the loaders' .COM files, in italics).
# Needs SERIALLINK_BINDIR, _DATADIR, _DOCDIR, _MANDIR (the GNUInstallDirs
# values) and GZIP_PROGRAM.
include("${CMAKE_CURRENT_LIST_DIR}/../programs.cmake")

# The lists of programs as the installed texts write them.
macro(program_lists_for_texts)
  programs_of(loaders KIND loader)
  programs_of(dos_programs DOS)
  programs_of(loader_dos_programs KIND loader DOS)
  set(quoted ${loaders})
  list(TRANSFORM quoted REPLACE "(.+)" "`\\1`")
  prose_list(LOADERS_MD and ${quoted})
  prose_list(LOADERS_MD_OR or ${quoted})
  list(TRANSFORM dos_programs REPLACE "(.+)" "`\\1`")
  prose_list(DOS_PROGRAMS_MD and ${dos_programs})
  set(escaped ${loaders})
  list(TRANSFORM escaped REPLACE "-" "\\\\-")
  list(JOIN escaped ", " LOADERS_MAN)
  prose_list(LOADERS_MAN_AND and ${escaped})
  list(TRANSFORM loader_dos_programs REPLACE "(.+)" "\\\\fI\\1\\\\fR")
  prose_list(LOADERS_DOS_MAN and ${loader_dos_programs})
endmacro()

# SOURCE filled in as installed to CMAKE_INSTALL_PREFIX, into the file OUTPUT.
function(configure_as_installed source output)
  foreach(kind BINDIR DATADIR DOCDIR MANDIR)
    set(dir ${SERIALLINK_${kind}})
    if(NOT IS_ABSOLUTE "${dir}")
      set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    set(${kind} "${dir}")
  endforeach()
  set(PKGDATADIR "${DATADIR}/seriallink")
  program_lists_for_texts()
  configure_file("${source}" "${output}" @ONLY)
endfunction()

function(install_configured source destination name)
  cmake_parse_arguments(A "GZIP" "" "LINKS" ${ARGN})
  if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  set(dir "$ENV{DESTDIR}${destination}")
  file(MAKE_DIRECTORY "${dir}")
  configure_as_installed("${source}" "${dir}/${name}")
  if(A_GZIP)
    execute_process(COMMAND ${GZIP_PROGRAM} -9nf "${dir}/${name}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${dir}/${name} failed")
    endif()
    set(name "${name}.gz")
  endif()
  message(STATUS "Installing: ${dir}/${name}")
  set(installed "${dir}/${name}")
  foreach(link ${A_LINKS})
    file(CREATE_LINK "${name}" "${dir}/${link}" SYMBOLIC)
    message(STATUS "Installing: ${dir}/${link}")
    list(APPEND installed "${dir}/${link}")
  endforeach()
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} ${installed} PARENT_SCOPE)
endfunction()
