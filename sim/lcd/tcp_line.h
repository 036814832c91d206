#pragma once
#include <string>

namespace lcdsim {

// Connects to HOST:PORT, trying again every 100 ms for `timeoutMs` (the
// server, an emulated PC, may still be starting). Returns a non-blocking
// socket, or -1 with a message in `error`; gives up early when `stop` says so.
int connectTcp(const std::string& host, int port, int timeoutMs, bool (*stop)(), std::string& error);

} // namespace lcdsim
