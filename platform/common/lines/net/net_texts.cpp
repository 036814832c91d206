#include "platform/common/lines/net/net_texts.h"

#include <ctype.h>
#include <stdio.h>

#include "platform/common/console/shown_text.h"

namespace netText {

namespace {

std::string withReason(std::string text, const char* reason)
{
    if (reason && *reason)
        text += std::string(" (") + reason + ")";
    return text;
}

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

std::string untakenScheme(const char* setting)
{
    // A scheme is the same whatever its case (TELNET:// is telnet://).
    const char* scheme = "telnet://";
    for (size_t i = 0; scheme[i]; i++)
        if (tolower((unsigned char)setting[i]) != scheme[i])
            return "";
    return "use rfc2217:// (telnet that sets the line) or tcp:// (raw bytes)";
}

std::string serverClosed(const char* reason)
{
    return withReason("line lost: the server closed the connection", reason);
}

std::string nothingAcknowledged()
{
    char text[96];
    snprintf(text, sizeof text, "line lost: the server acknowledged nothing for %g s", stallBoundMs / 1000.0);
    return text;
}

std::string notTaken(size_t count)
{
    char text[128];
    snprintf(text, sizeof text, "the server did not take the last %zu byte%s written; %s may not have reached the line",
        count, count == 1 ? "" : "s", count == 1 ? "it" : "they");
    return text;
}

std::string notConfirmed()
{
    return "the server did not confirm that it took the bytes written; they may not have reached the line";
}

std::string overrun()
{
    char text[128];
    snprintf(text, sizeof text, "warning: overrun: more than %zu bytes came before the program read them; the rest were dropped",
        heldBound);
    return text;
}

std::string notAHost(const std::string& host)
{
    return "cannot connect: \"" + shownText(host.c_str())
        + "\" is not a host name or an address (letters, digits, '-' and '.', or [an IPv6 address])";
}

bool usableHost(const std::string& host, bool bracketed)
{
    if (host.empty() || host.size() > 253)
        return false;
    for (char c : host) {
        bool ok = isAsciiLetterOrDigit(c) || c == '-' || c == '.';
        if (bracketed)
            ok = ok || c == ':' || c == '%' || c == '_'; // v6 digits, and a zone such as %eth0
        if (!ok)
            return false;
    }
    // A bracketed host is an IPv6 address: at least one colon.
    return !bracketed || host.find(':') != std::string::npos;
}

} // namespace netText
