# The programs, the serial layer, the console services and the seam headers
# build unchanged for every target: no conditional compilation and no
# operating-system header in them. Platform code lives in platform/<target>/.
set(dirs console serial hexsend panelctl linkprobe)
set(files)
foreach(d ${dirs})
  file(GLOB_RECURSE found ${ROOT}/${d}/*.h ${ROOT}/${d}/*.cpp)
  list(APPEND files ${found})
endforeach()
file(GLOB seam ${ROOT}/platform/*.h)
list(APPEND files ${seam})
if(NOT files)
  message(FATAL_ERROR "no sources found under ${ROOT}")
endif()

set(os_headers
  "unistd\\.h" "termios\\.h" "sys/[a-z_/]+\\.h" "fcntl\\.h" "signal\\.h" "poll\\.h"
  "pthread\\.h" "dos\\.h" "conio\\.h" "bios\\.h" "windows\\.h" "io\\.h" "dirent\\.h"
  "linux/[a-z_/]+\\.h" "asm/[a-z_/]+\\.h" "csignal" "thread" "chrono")
list(JOIN os_headers "|" os_pattern)

set(failed "")
foreach(f ${files})
  file(STRINGS ${f} lines)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif)([ \t(]|$)")
      string(APPEND failed "${rel}: conditional compilation: ${line}\n")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](${os_pattern})[>\"]")
      string(APPEND failed "${rel}: operating-system header: ${line}\n")
    endif()
  endforeach()
endforeach()
list(LENGTH files count)
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
message("${count} files checked")
