#pragma once

namespace harness {

// Whether some socket of this machine listens on TCP `port`. The emulated
// PC's COM1 listens until it has taken its one connection, so this also
// tells when the far end has been taken on.
bool tcpPortListening(int port);

// A TCP port on loopback that nobody uses right now, and that no other test
// process gets from here while this one lives.
int freeTcpPort();

} // namespace harness
