#pragma once
#include <winsock2.h>

// What the system says of a connection's output: of the `handedOn` bytes
// send() has taken so far, how many the server has not acknowledged yet
// (not sent, or sent and unacknowledged). False when the system cannot say:
// Windows before 10 version 1703, and Wine, which does not implement the
// query.
bool unacknowledgedBytes(SOCKET socket, unsigned long long handedOn, unsigned long long& count);
