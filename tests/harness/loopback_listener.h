#pragma once

namespace harness {

// A TCP socket listening on 127.0.0.1 for one client, at a port the system
// picks, put in `port`. With `receiveBufferBytes` its connections get a
// receive buffer that small, so that what a client sends fills it soon.
// Throws when it cannot listen.
int listenOnAnyLoopbackPort(int& port, int receiveBufferBytes = 0);

// The next client of `listener`, if one connects within `timeoutMs`: its
// descriptor, else -1.
int acceptWithin(int listener, int timeoutMs);

} // namespace harness
