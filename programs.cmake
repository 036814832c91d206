# The programs, one row each (at the end of this file). Every target's
# build (Linux, DOS, the Windows cross build), the help texts, the manual
# pages, the READMEs and the tests take the list from here: a new build is
# a new row.
#
#   program_kind(KIND SOURCES...)    what a kind of program is built from;
#                                    the kind also picks its help text
#   program(NAME DOS_NAME KIND [LINE_PARAM BYTE])
#       NAME       the Linux and Windows file name (.exe on Windows)
#       DOS_NAME   the DOS file name, 8.3
#       LINE_PARAM the BIOS line parameter byte the program sets its line
#                  to; the loader's speed, and its help text, come from it
#
# Plain data and functions only: the install step and the Windows cross
# build include this file too.

set(SERIALLINK_PROGRAMS)

function(program_kind kind)
  set(PROGRAM_KIND_${kind}_SOURCES ${ARGN} PARENT_SCOPE)
endfunction()

function(program name dos_name kind)
  cmake_parse_arguments(P "" "LINE_PARAM" "" ${ARGN})
  if(NOT DEFINED PROGRAM_KIND_${kind}_SOURCES)
    message(FATAL_ERROR "program ${name}: no kind ${kind}")
  endif()
  if(kind STREQUAL loader AND NOT P_LINE_PARAM)
    message(FATAL_ERROR "program ${name}: a loader needs its LINE_PARAM")
  endif()
  set(PROGRAM_${name}_DOS ${dos_name} PARENT_SCOPE)
  set(PROGRAM_${name}_KIND ${kind} PARENT_SCOPE)
  set(PROGRAM_${name}_LINE_PARAM ${P_LINE_PARAM} PARENT_SCOPE)
  set(SERIALLINK_PROGRAMS ${SERIALLINK_PROGRAMS} ${name} PARENT_SCOPE)
endfunction()

# programs_of(OUT [KIND kind] [DOS]): the names, or the DOS names, of all
# programs or of one kind, in the table's order.
function(programs_of out)
  cmake_parse_arguments(Q "DOS" "KIND" "" ${ARGN})
  set(names)
  foreach(name ${SERIALLINK_PROGRAMS})
    if(NOT Q_KIND OR PROGRAM_${name}_KIND STREQUAL Q_KIND)
      if(Q_DOS)
        list(APPEND names ${PROGRAM_${name}_DOS})
      else()
        list(APPEND names ${name})
      endif()
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# program_sources(NAME ROOT OUT): its sources, below ROOT.
function(program_sources name root out)
  set(sources ${PROGRAM_KIND_${PROGRAM_${name}_KIND}_SOURCES})
  list(TRANSFORM sources PREPEND ${root}/)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# program_code_definitions(NAME OUT): what the program's own code is
# compiled with, on every target.
function(program_code_definitions name out)
  set(definitions)
  if(PROGRAM_${name}_LINE_PARAM)
    list(APPEND definitions PROGRAM_LINE_PARAM=${PROGRAM_${name}_LINE_PARAM})
  endif()
  set(${out} ${definitions} PARENT_SCOPE)
endfunction()

# program_text_definitions(NAME OUT): and what its --help and --version
# texts are compiled with (where a target has them).
function(program_text_definitions name out)
  program_code_definitions(${name} definitions)
  programs_of(loaders KIND loader)
  prose_list(loader_list and ${loaders})
  list(APPEND definitions PROGRAM_NAME="${name}" PROGRAM_KIND=ProgramKind::${PROGRAM_${name}_KIND}
    "LOADER_BUILDS=\"${loader_list}\"")
  set(${out} ${definitions} PARENT_SCOPE)
endfunction()

# prose_list(OUT WORD ITEMS...): "a, b and c" (WORD: and, or).
function(prose_list out word)
  set(items ${ARGN})
  list(POP_BACK items last)
  list(JOIN items ", " text)
  if(items)
    set(text "${text} ${word} ${last}")
  else()
    set(text "${last}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

program_kind(loader  hexsend/hexsend.cpp)
program_kind(console panelctl/panelctl.cpp panelctl/menu.cpp)
program_kind(probe   linkprobe/linkprobe.cpp)

#       name          DOS name      kind     line parameter byte
program(hexsend-1200  HEXS1200.COM  loader   LINE_PARAM 0x93)   # 1200 baud 8N1
program(hexsend-2400  HEXS2400.COM  loader   LINE_PARAM 0xB3)   # 2400 baud 8N1
program(hexsend-4800  HEXS4800.COM  loader   LINE_PARAM 0xD3)   # 4800 baud 8N1
program(hexsend-9600  HEXS9600.COM  loader   LINE_PARAM 0xF3)   # 9600 baud 8N1
program(panelctl      PANELCTL.COM  console)
program(linkprobe     LINKPROB.COM  probe)
