// SIO_TCP_INFO came with Windows 10 version 1703: this one unit is built
// against that version's declarations; on an older Windows the query fails
// at run time and the caller goes on without it.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#undef NTDDI_VERSION
#define NTDDI_VERSION 0x0A000003
#include "platform/windows/lines/net/tcp_acknowledged.h"

#include <mstcpip.h>

bool unacknowledgedBytes(SOCKET socket, unsigned long long handedOn, unsigned long long& count)
{
    static bool unsupported = false; // asked once in vain: never again
    if (unsupported)
        return false;
    DWORD version = 0, size = 0;
    TCP_INFO_v0 info = {};
    if (WSAIoctl(socket, SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &size, 0, 0) != 0) {
        int err = WSAGetLastError();
        if (err == WSAEOPNOTSUPP || err == WSAEINVAL)
            unsupported = true;
        return false;
    }
    // BytesOut counts what went on the wire, BytesInFlight what of it waits
    // for its acknowledgement; what send() took beyond BytesOut is not sent.
    unsigned long long unsent = handedOn > info.BytesOut ? handedOn - info.BytesOut : 0;
    count = unsent + info.BytesInFlight;
    return true;
}
