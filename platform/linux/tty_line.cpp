// A port on a tty device: a real UART, a USB adapter or a pty.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/linux/com_devices.h"
#include "platform/linux/line_transport.h"
#include "platform/linux/signals.h"
#include "platform/linux/tty_lock.h"
#include "platform/linux/uucp_lock.h"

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

// The settings a termios holds; speed 0 when it is none of the BIOS's eight.
LineParams describe(const termios& tio)
{
    static const unsigned bauds[] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};
    LineParams line;
    line.baud = 0;
    for (unsigned b : bauds)
        if (cfgetospeed(&tio) == speedConstant(b))
            line.baud = b;
    line.dataBits = 8;
    switch (tio.c_cflag & CSIZE) {
    case CS5: line.dataBits = 5; break;
    case CS6: line.dataBits = 6; break;
    case CS7: line.dataBits = 7; break;
    }
    line.parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

class TtyLine : public LineTransport {
public:
    explicit TtyLine(ComDevice& com) : com_(com) {}

    bool isOpen() const override { return fd_ >= 0; }
    int pollFd() const override { return fd_; }
    bool reportsOutputQueue() const override { return !noOutqReport_; }

    // Open, lock, raw: the order matters, see below.
    void open() override
    {
        if (fd_ >= 0)
            return;
        uucpLock(com_);
        int fd = ::open(com_.path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            comFailed(com_, "cannot open", errno);
        ttyLock(com_, fd);
        // Raw at once, so the line discipline never echoes the far end's bytes
        // back before the line is set up.
        termios tio;
        if (tcgetattr(fd, &tio) == 0) {
            speed_t speed = cfgetospeed(&tio);
            cfmakeraw(&tio);
            tio.c_cflag |= CLOCAL | CREAD;
            tio.c_cflag &= ~CRTSCTS;
            tio.c_cc[VMIN] = 1;
            tio.c_cc[VTIME] = 0;
            cfsetispeed(&tio, speed);
            cfsetospeed(&tio, speed);
            tcsetattr(fd, TCSANOW, &tio);
        } else if (errno != ENOTTY) {
            comFailed(com_, "cannot set up", errno);
        }
        fd_ = fd;
    }

    bool setUp(const LineParams& line, LineParams& kept) override
    {
        termios tio;
        if (tcgetattr(fd_, &tio) != 0) {
            if (errno == ENOTTY)
                return true; // not a terminal device: nothing to set, the line model still paces
            comFailed(com_, "cannot read line settings", errno);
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
        if (tcsetattr(fd_, TCSANOW, &tio) != 0 && errno != EINVAL)
            comFailed(com_, "cannot set line", errno);
        termios taken;
        if (tcgetattr(fd_, &taken) != 0)
            comFailed(com_, "cannot read line settings", errno);
        if (cfgetospeed(&taken) != cfgetospeed(&tio)) {
            // Apply the speed once more on what the device took: a pty takes it
            // once the settings it refuses no longer stand in the way.
            cfsetispeed(&taken, speedConstant(line.baud));
            cfsetospeed(&taken, speedConstant(line.baud));
            tcsetattr(fd_, TCSANOW, &taken);
            if (tcgetattr(fd_, &taken) != 0)
                comFailed(com_, "cannot read line settings", errno);
        }
        const tcflag_t framing = CSIZE | PARENB | PARODD | CSTOPB;
        if (cfgetospeed(&taken) == cfgetospeed(&tio) && (taken.c_cflag & framing) == (tio.c_cflag & framing))
            return true;
        kept = describe(taken);
        return false;
    }

    bool dataWaiting() override
    {
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, 0) < 0)
            return false;
        comCheckPoll(com_, p.revents);
        return p.revents & POLLIN;
    }

    bool readByte(unsigned char& byte) override
    {
        ssize_t n = read(fd_, &byte, 1);
        if (n == 1)
            return true;
        if (n == 0)
            comFailed(com_, "line lost: hung up", 0);
        if (errno != EAGAIN && errno != EINTR)
            comFailed(com_, "line lost", errno);
        return false;
    }

    void writeByte(unsigned char byte) override
    {
        for (;;) {
            ssize_t n = write(fd_, &byte, 1);
            if (n == 1)
                return;
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                comFailed(com_, "line lost", errno);
            // The device's buffer is full: wait until it takes the byte.
            pollfd fds[2] = {{fd_, POLLOUT, 0}, {signalWakeFd(), POLLIN, 0}};
            if (poll(fds, 2, 100) > 0)
                comCheckPoll(com_, fds[0].revents);
            handlePendingSignal();
        }
    }

    // What the device itself says of its output queue and shift register.
    bool outputDrained() override
    {
        int value = 0;
        if (deviceReport(TIOCOUTQ, noOutqReport_, value) && value > 0)
            return false;
        if (deviceReport(TIOCSERGETLSR, noLsrReport_, value) && !(value & TIOCSER_TEMT))
            return false;
        return true;
    }

private:
    // Asks the device for one of its own reports; false (and never again)
    // when it has no such report.
    bool deviceReport(unsigned long request, bool& unsupported, int& value)
    {
        if (unsupported)
            return false;
        if (ioctl(fd_, request, &value) == 0)
            return true;
        if (errno == EIO)
            comFailed(com_, "line lost", errno);
        unsupported = true;
        return false;
    }

    ComDevice& com_;
    int fd_ = -1;              // open once, on first use
    bool noOutqReport_ = false; // the device cannot tell its output queue
    bool noLsrReport_ = false;  // the device cannot tell its line status
};

} // namespace

LineTransport* makeTtyLine(ComDevice& com)
{
    return new TtyLine(com);
}
