#include "sim/board/pty_link.h"

#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/linux/system/termios_speeds.h"

std::unique_ptr<PtyLink> PtyLink::open(std::string& error)
{
    std::unique_ptr<PtyLink> link(new PtyLink);
    if (!link->line_.open({"no pty", "no pty name"}, error))
        return nullptr;
    // Packet mode: the master hears of it when the far end flushes its input
    // and, with EXTPROC on the slave, whenever the far end sets the line.
    // (EXTPROC only says that line editing happens elsewhere; in the raw
    // mode serial programs use it changes nothing.) Set first, so that the
    // board's own setting is not heard as the far end's.
    termios tio;
    if (tcgetattr(link->line_.slave(), &tio) == 0) {
        tio.c_lflag |= EXTPROC;
        tcsetattr(link->line_.slave(), TCSANOW, &tio);
    }
    int on = 1;
    ioctl(link->line_.master(), TIOCPKT, &on);
    return link;
}

LinkRead PtyLink::read(unsigned char* buf, size_t size)
{
    // In packet mode every read starts with a control byte: 0 before data,
    // else TIOCPKT_* flags on their own.
    unsigned char packet[257];
    if (size > sizeof packet - 1)
        size = sizeof packet - 1;
    LinkRead r = linkReadOf(::read(line_.master(), packet, size + 1));
    if (r.outcome != LinkRead::bytes)
        return r;
    if (packet[0] != TIOCPKT_DATA) {
        r.farEndSetUp = (packet[0] & (TIOCPKT_FLUSHREAD | TIOCPKT_IOCTL)) != 0;
        r.outcome = LinkRead::nothing;
        r.count = 0;
        return r;
    }
    r.count -= 1;
    if (r.count == 0)
        r.outcome = LinkRead::nothing;
    std::memcpy(buf, packet + 1, r.count);
    return r;
}

std::string PtyLink::lineSettings() const
{
    termios tio;
    if (tcgetattr(line_.slave(), &tio) != 0)
        return "";
    int bits = 5;
    switch (tio.c_cflag & CSIZE) {
    case CS6: bits = 6; break;
    case CS7: bits = 7; break;
    case CS8: bits = 8; break;
    default: break;
    }
    char parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    int stops = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return std::to_string(termiosBaud(cfgetospeed(&tio))) + " " + std::to_string(bits) + parity
        + std::to_string(stops);
}

void PtyLink::drain()
{
    // What the board wrote waits in the slave's input queue until the far end
    // reads it; closing the master throws it away. The kernel moves written
    // bytes into that queue a moment after the write, hence the first wait.
    for (int waited = 0; waited < 2000; waited += 20) {
        poll(nullptr, 0, 20);
        int queued = 0;
        if (ioctl(line_.slave(), FIONREAD, &queued) != 0 || queued == 0)
            return;
    }
}
