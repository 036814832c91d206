# At build time: a page filled in as it will be installed, for reading it
# before (man -l build/man/hexsend.1).
#   cmake -DSOURCE=... -DOUTPUT=... -DCMAKE_INSTALL_PREFIX=... -DSERIALLINK_BINDIR=...
#         (and _DATADIR, _DOCDIR, _MANDIR) -P configure_as_installed.cmake
include("${CMAKE_CURRENT_LIST_DIR}/install_configured.cmake")
configure_as_installed("${SOURCE}" "${OUTPUT}")
