#pragma once
#include <memory>
#include <string>

#include "sim/board/board_options.h"
#include "sim/board/link.h"
#include "sim/common/byte_log.h"
#include "sim/common/link_file.h"

// How a board starts, around its own loop; `program` names it in what it
// writes.

// A command line that does not run the board: the help text, the version or
// the error. The exit status.
int answerWithoutRunning(const char* program, OptionsOutcome outcome, const char* helpText, const std::string& error);
// A board that cannot start: the message on standard error. The exit status.
int failToStart(const char* program, const std::string& message);

// Opens the byte log when `path` is set; its first remark says what the log
// is. False with `error` filled.
bool openByteLog(sim::ByteLog& log, const char* program, const std::string& path, std::string& error);
// The board's end of the line: a TCP connection when asked for, else a pty
// pair of its own. Null with `error` filled.
std::unique_ptr<Link> openLine(const BoardOptions& options, std::string& error);
// Once the board is on its line: where the far end is, on standard output
// ("board line: /dev/pts/4"), in the log, in `linkFile` when
// `options.linkFile` is set, and to the launcher of a board in the
// background. False with `error` filled.
bool announceLine(const Link& link, const BoardOptions& options, sim::ByteLog& log, sim::LinkFile& linkFile,
    std::string& error);
