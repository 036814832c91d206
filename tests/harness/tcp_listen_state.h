#pragma once

namespace harness {

// Whether some socket of this machine listens on TCP `port`: a server the
// test started is ready, or (for a server that takes one connection, as the
// emulated PC's COM1 does) its far end has been taken on.
bool tcpPortListening(int port);

// A TCP port on loopback that nobody uses right now.
int freeTcpPort();

} // namespace harness
