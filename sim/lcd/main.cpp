// lcdsim: a character display at the far end of a serial line, for running
// the programs without the hardware. Bytes come from a pty of its own (or a
// TCP connection to an emulated PC's serial port) and go through the model.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <unistd.h>

#include "sim/common/atomic_file.h"
#include "sim/common/byte_log.h"
#include "sim/common/monotonic_clock.h"
#include "sim/common/stop_signals.h"
#include "sim/common/version_text.h"
#include "sim/lcd/controller.h"
#include "sim/lcd/display_line.h"
#include "sim/lcd/options.h"
#include "sim/lcd/screen.h"
#include "sim/lcd/serial_front.h"
#include "sim/lcd/state_text.h"
#include "sim/lcd/terminal_view.h"

namespace {

struct Display {
    lcd::Controller controller;
    lcd::SerialFront front{controller};
    long long bytes = 0;

    explicit Display(const lcd::Geometry& g) : controller(g) {}
};

std::string statusLine(const Display& d)
{
    char text[80];
    std::snprintf(text, sizeof text, "%s  bytes: %lld  address: 0x%02x%s",
        lcd::geometryName(d.controller.geometry()).c_str(), d.bytes, d.controller.addressCounter(),
        d.controller.displayOn() ? "" : "  (display off)");
    return text;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "lcdsim: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace lcdsim;
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "lcdsim: %s\n%s", error.c_str(), usageText);
        return 2;
    }
    if (options.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (options.version)
        return printVersion("lcdsim");

    Display display(options.geometry);
    auto saveState = [&]() {
        return options.stateFile.empty()
            || sim::writeFileAtomically(options.stateFile,
                lcd::stateText(display.controller, display.front, display.bytes));
    };
    // A state file that cannot be written ends it before there is a line, as
    // a log file does. One that fails later (a full disk) is told of once,
    // not for every byte, and again only if it worked in between.
    if (!saveState())
        return fail("cannot write " + options.stateFile + ": " + std::strerror(errno));
    bool stateSaved = true;
    auto writeState = [&]() {
        bool ok = saveState();
        if (!ok && stateSaved)
            std::fprintf(stderr, "lcdsim: cannot write %s: %s\n", options.stateFile.c_str(), std::strerror(errno));
        stateSaved = ok;
    };
    sim::ByteLog log;
    if (!options.logFile.empty() && !log.open(options.logFile))
        return fail("cannot open " + options.logFile + ": " + std::strerror(errno));

    sim::catchStopSignals();
    DisplayLine line;
    if (!line.open(options, error))
        return error.empty() ? 0 : fail(error);
    std::printf("display line: %s\n", line.where().c_str());
    std::fflush(stdout);

    std::unique_ptr<TerminalView> view;
    auto redraw = [&]() {
        if (view)
            view->draw(lcd::render(display.controller), statusLine(display));
    };
    if (options.draw)
        view = std::make_unique<TerminalView>();
    redraw();

    sigset_t waitMask;
    sim::holdStopSignals(waitMask);
    int status = 0;
    while (!sim::stopRequested()) {
        pollfd p = {line.fd(), POLLIN, 0};
        int r = ppoll(&p, 1, nullptr, &waitMask);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            status = fail(std::string("poll: ") + std::strerror(errno));
            break;
        }
        unsigned char buffer[4096];
        ssize_t n = read(line.fd(), buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            // Only a TCP peer can go away: the pty keeps a slave end of ours.
            if (n < 0)
                status = fail(std::string("reading the line: ") + std::strerror(errno));
            else
                std::fprintf(stderr, "lcdsim: the connection was closed\n");
            break;
        }
        long long arrival = sim::monotonicUs();
        for (ssize_t i = 0; i < n; ++i) {
            log.byte(arrival, buffer[i]);
            display.front.receive(buffer[i]);
            ++display.bytes;
            writeState();
        }
        redraw();
    }
    return status;
}
