#pragma once

namespace dostest {

// Whether some socket of this machine listens on TCP `port`. The emulated
// PC's COM1 listens until it has taken its one connection, so this also
// tells when the far end has been taken on.
bool tcpPortListening(int port);

// A TCP port on loopback that nobody uses right now.
int freeTcpPort();

} // namespace dostest
