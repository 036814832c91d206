#pragma once
#include <string>

namespace sim {

// A peer started in the background, for a script or a recipe of two lines:
// the command returns only once the line is there, with its path on
// standard output, and the peer runs on, silent, in a session of its own,
// until a stop signal (SIGTERM, ...) or until the session it was started
// from ends (the terminal closed, the shell left), so that it is never left
// running forgotten.

// Forks. The caller goes on as the peer, with standard input and output on
// /dev/null and standard error kept until lineReady(), for what stops the
// start. The parent never returns: once the peer tells its line it prints
// the path, and the peer's process number on standard error unless `quiet`,
// and exits with status 0; a peer that ends before that passes on its
// status.
void goToBackground(const char* program, bool quiet);

// The peer is on its line: in the background, tells the waiting parent
// `where` and sends standard error to /dev/null as well; else nothing.
void lineReady(const std::string& where);

} // namespace sim
