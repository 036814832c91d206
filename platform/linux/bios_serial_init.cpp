// INT 14h AH=00h on Linux: the line parameter byte becomes termios settings.
#include <errno.h>
#include <stdio.h>
#include <termios.h>

#include "platform/linux/com_devices.h"
#include "platform/linux/line_params.h"
#include "platform/pc.h"

namespace {

speed_t speedConstant(unsigned baud)
{
    switch (baud) {
    case 110: return B110;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    default: return B9600;
    }
}

tcflag_t sizeFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

void describe(const termios& tio, char* out, size_t size)
{
    static const unsigned bauds[] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};
    unsigned baud = 0;
    for (unsigned b : bauds)
        if (cfgetospeed(&tio) == speedConstant(b))
            baud = b;
    int dataBits = 8;
    switch (tio.c_cflag & CSIZE) {
    case CS5: dataBits = 5; break;
    case CS6: dataBits = 6; break;
    case CS7: dataBits = 7; break;
    }
    char parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    snprintf(out, size, "%u baud %d%c%d", baud, dataBits, parity, (tio.c_cflag & CSTOPB) ? 2 : 1);
}

} // namespace

void biosComInit(int port, unsigned char param)
{
    ComDevice* com = comByPort(port);
    if (!com) {
        // A PC sets up a missing port without complaint; here a word helps
        // whoever forgot to name the device.
        fprintf(stderr, "COM%d: no serial device stands for this port; set COM%d to one\n", port + 1,
                port + 1);
        return;
    }
    comOpen(*com);
    LineParams line = decodeLineParams(param);
    com->line = line;

    termios tio;
    if (tcgetattr(com->fd, &tio) != 0) {
        if (errno == ENOTTY)
            return; // not a terminal device: nothing to set, the line model still paces
        comFailed(*com, "cannot read line settings", errno);
    }
    cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_iflag |= IGNBRK;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= sizeFlag(line.dataBits) | CREAD | CLOCAL;
    if (line.parity != 'N') {
        tio.c_cflag |= PARENB | (line.parity == 'O' ? PARODD : 0);
        tio.c_iflag |= INPCK;
    }
    if (line.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speedConstant(line.baud));
    cfsetospeed(&tio, speedConstant(line.baud));

    // A pty refuses some settings (its framing is fixed at 8N) and
    // may then fail the whole call: what counts is what the device took.
    if (tcsetattr(com->fd, TCSANOW, &tio) != 0 && errno != EINVAL)
        comFailed(*com, "cannot set line", errno);
    termios taken;
    if (tcgetattr(com->fd, &taken) != 0)
        comFailed(*com, "cannot read line settings", errno);
    if (cfgetospeed(&taken) != cfgetospeed(&tio)) {
        // Apply the speed once more on what the device took: a pty takes it
        // once the settings it refuses no longer stand in the way.
        cfsetispeed(&taken, speedConstant(line.baud));
        cfsetospeed(&taken, speedConstant(line.baud));
        tcsetattr(com->fd, TCSANOW, &taken);
        if (tcgetattr(com->fd, &taken) != 0)
            comFailed(*com, "cannot read line settings", errno);
    }
    const tcflag_t framing = CSIZE | PARENB | PARODD | CSTOPB;
    if (cfgetospeed(&taken) != cfgetospeed(&tio) || (taken.c_cflag & framing) != (tio.c_cflag & framing)) {
        char wanted[32], got[32];
        describe(tio, wanted, sizeof wanted);
        describe(taken, got, sizeof got);
        fprintf(stderr, "COM%d (%s): warning: the device keeps %s instead of %s\n", com->number, com->path,
                got, wanted);
    }
}
