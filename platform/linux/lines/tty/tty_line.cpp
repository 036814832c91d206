// A port on a tty device: a real UART, a USB adapter or a pty.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/common/console/shown_text.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/lines/com_port.h"
#include "platform/linux/lines/line_transport.h"
#include "platform/linux/lines/tty/tty_lock.h"
#include "platform/linux/lines/tty/uucp_lock.h"
#include "platform/linux/system/clock.h"
#include "platform/linux/system/termios_speeds.h"

namespace {

tcflag_t sizeFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// The settings a termios holds; speed 0 when termios names none.
LineParams describe(const termios& tio)
{
    LineParams line;
    line.baud = termiosBaud(cfgetospeed(&tio));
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
    explicit TtyLine(ComPort& com) : com_(com) {}

    bool isOpen() const override { return fd_ >= 0; }
    int pollFd() const override { return fd_; }
    bool reportsOutputQueue() const override { return !noOutqReport_; }

    // Open, no echo, lock, the rest, flush: the order matters. Until the
    // device is first set up after boot or plug-in, the kernel gives it
    // cooked settings with echo, and whatever the far end sends from the
    // moment the open starts the receiver is echoed back to it. No open
    // flag avoids that, and nothing can be set before there is a
    // descriptor, so the echo goes off first of all, and only the echo: a
    // line another tool holds keeps its flow control, framing and output
    // settings when we are refused. Once the line is ours, the rest of the
    // raw set-up, then both queues go: what came before it is not the far
    // end's answer to anything, and echoes not yet sent never leave.
    void open() override
    {
        if (fd_ >= 0)
            return;
        uucpLock(com_);
        int fd = ::open(com_.standsFor.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            comFailed(com_, "cannot open", errno);
        termios tio;
        bool terminal = tcgetattr(fd, &tio) == 0;
        if (terminal && (tio.c_lflag & (ECHO | ECHONL))) {
            tio.c_lflag &= ~(ECHO | ECHONL);
            tcsetattr(fd, TCSANOW, &tio);
        } else if (!terminal && errno != ENOTTY) {
            int err = errno;
            close(fd);
            comFailed(com_, "cannot set up", err);
        }
        ttyLock(com_, fd);
        if (terminal) {
            tio.c_lflag &= ~(ICANON | ISIG | IEXTEN);
            tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
            tio.c_oflag &= ~OPOST;
            tio.c_cflag |= CLOCAL | CREAD;
            tio.c_cflag &= ~CRTSCTS;
            tio.c_cc[VMIN] = 1;
            tio.c_cc[VTIME] = 0;
            tcsetattr(fd, TCSANOW, &tio);
            tcflush(fd, TCIOFLUSH);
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
        cfsetispeed(&tio, termiosSpeed(line.baud));
        cfsetospeed(&tio, termiosSpeed(line.baud));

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
            cfsetispeed(&taken, termiosSpeed(line.baud));
            cfsetospeed(&taken, termiosSpeed(line.baud));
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

    bool dataWaiting() override { return comReadable(com_); }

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

    // What the device itself says of its output queue and shift register,
    // believed only within a bound of the line's own time: a device whose
    // report still says "busy" long after its bytes must have left the
    // line (an adapter that never reports its transmitter empty) would
    // otherwise hold the program for ever.
    bool outputDrained() override
    {
        int value = 0;
        if (deviceReport(TIOCOUTQ, noOutqReport_, value) && value > 0 && believed(noOutqReport_, "TIOCOUTQ"))
            return false;
        if (deviceReport(TIOCSERGETLSR, noLsrReport_, value) && !(value & TIOCSER_TEMT)
            && believed(noLsrReport_, "TIOCSERGETLSR"))
            return false;
        return true;
    }

private:
    // How long past the line's own end of the last byte a device may still
    // say "busy"; a real UART or adapter is done within milliseconds.
    static constexpr long long reportBoundNs = 400 * 1000000LL;

    // A "busy" report stands while the line's own time has not run out by
    // more than the bound. Past that, the report is dropped for good
    // (`dropped` set) and the user told once, naming the device.
    bool believed(bool& dropped, const char* report)
    {
        if (nowNs() < com_.lineBusyUntilNs + reportBoundNs)
            return true;
        dropped = true;
        fprintf(stderr,
            "COM%d (%s): warning: the device never reports its output as sent (%s); "
            "timing the line by its speed alone\n",
            com_.number, shownText(com_.standsFor.c_str()).c_str(), report);
        return false;
    }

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

    ComPort& com_;
    int fd_ = -1;              // open once, on first use
    bool noOutqReport_ = false; // the device cannot tell its output queue
    bool noLsrReport_ = false;  // the device cannot tell its line status
};

} // namespace

LineTransport* makeTtyLine(ComPort& com)
{
    return new TtyLine(com);
}
