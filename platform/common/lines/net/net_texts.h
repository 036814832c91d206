#pragma once
#include <stddef.h>
#include <string>

// What a network line says of itself, the same words for tcp:// and
// rfc2217:// and for every desktop target. Each is the part after
// "COMn (address): "; where the system gave a reason of its own, it follows
// in brackets.
namespace netText {

// How long a connection may leave written bytes unacknowledged (or not take
// them at all) before the line counts as lost.
const long long stallBoundMs = 5000;

// What a network line holds for the program that has not read it, as a
// tty would; past it, what comes is dropped.
const size_t heldBound = 4096;

// The server ended the connection: a close, a reset or a send that found it
// gone are the same event to the user. `reason` is the system's text or 0.
std::string serverClosed(const char* reason);
// The server acknowledged nothing of what was written for the bound.
std::string nothingAcknowledged();
// At the program's end: `count` written bytes the server never acknowledged.
std::string notTaken(size_t count);
// A warning, once: more than heldBound bytes came before the program read them.
std::string overrun();
// At the program's end, where the system cannot tell what the server
// acknowledged and the server did not end the connection after ours.
std::string notConfirmed();
// A host part that cannot be a host name or an address, shown escaped.
std::string notAHost(const std::string& host);

// Why a port's setting that names a network line of a kind these programs
// do not take cannot serve: plain telnet:// (which does not set the far
// line) is answered with the two kinds that work. "" for any other setting.
std::string untakenScheme(const char* setting);

// Letters, digits, '-' and '.' (a host name or an IPv4 address), or an IPv6
// address as it stands in brackets: only such a host part goes to the resolver.
bool usableHost(const std::string& host, bool bracketed);

} // namespace netText
