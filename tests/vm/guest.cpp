#include "tests/vm/guest.h"

#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/harness/tcp_ports.h"
#include "tests/harness/read_text.h"

namespace vmtest {

namespace {

// What the image's probe found to work (KVM or TCG), unless told otherwise.
// The tests check bytes and their order, never speed, so either will do.
std::string accelerator()
{
    const char* accel = getenv("SERIALLINK_VM_ACCEL");
    if (accel && *accel)
        return accel;
    std::ifstream in(VM_IMAGE_DIR "/accelerator");
    std::string probed;
    in >> probed;
    return probed.empty() ? "tcg" : probed;
}

std::string serverOn(int port)
{
    return "socket,host=127.0.0.1,port=" + std::to_string(port) + ",server=on,wait=off,nodelay=on";
}

} // namespace

std::string withoutCr(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

double paceMsPerByte(const std::vector<harness::Line::Byte>& bytes, size_t from, size_t count)
{
    if (count < 2 || bytes.size() < from + count)
        return 0;
    return double(bytes[from + count - 1].atUs - bytes[from].atUs) / double(count - 1) / 1000.0;
}

std::string programCommand(const std::string& program, const std::string& device)
{
    std::string env = device.empty() ? "" : "COM1=" + device + " COM2= COM3= COM4= ";
    return "env " + env + "DRIVE_D=/data " + program;
}

Guest::Guest()
{
    for (int& port : uartPorts_)
        port = harness::freeTcpPort();
    usbPort_ = harness::freeTcpPort();
    consolePort_ = harness::freeTcpPort();

    std::vector<std::string> argv = {"qemu-system-x86_64", "-accel", accelerator(), "-m", "256", "-nodefaults",
        "-display", "none", "-no-reboot", "-kernel", VM_IMAGE_DIR "/vmlinuz", "-initrd",
        VM_IMAGE_DIR "/initramfs.cpio", "-append", "console=ttyS3,115200 quiet panic=-1"};
    for (int i = 0; i < 3; i++) {
        std::string id = "uart" + std::to_string(i);
        argv.insert(argv.end(), {"-chardev", serverOn(uartPorts_[i]) + ",id=" + id, "-serial", "chardev:" + id});
    }
    // The console last, so that it is ttyS3; the guest starts only once the
    // test listens to it.
    argv.insert(argv.end(),
        {"-chardev", "socket,host=127.0.0.1,port=" + std::to_string(consolePort_) + ",server=on,wait=on,id=console",
            "-serial", "chardev:console"});
    argv.insert(argv.end(), {"-device", "qemu-xhci", "-chardev", serverOn(usbPort_) + ",id=usbline", "-device",
                                "usb-serial,chardev=usbline,id=usbserial"});
    argv.insert(argv.end(), {"-monitor", "unix:" + dir_.file("monitor") + ",server=on,wait=off"});
    qemu_.reset(new dostest::ChildProcess(argv, {}, dir_.file("qemu.log")));
}

Guest::Guest(const std::vector<std::string>& emulator, int consolePort)
    : consolePort_(consolePort)
{
    qemu_.reset(new dostest::ChildProcess(emulator, {}, dir_.file("qemu.log")));
}

Guest::~Guest()
{
    console_.reset();
    qemu_.reset();
}

bool Guest::boot(int timeoutMs)
{
    long long start = dostest::monotonicMs();
    try {
        console_.reset(new dostest::LinePeer(consolePort_, timeoutMs));
    } catch (const std::exception& e) {
        problem_ = e.what();
        return false;
    }
    if (!waitForText("@@ready", int(start + timeoutMs - dostest::monotonicMs()))) {
        problem_ = "the guest did not boot in time";
        return false;
    }
    bootMs_ = dostest::monotonicMs() - start;
    return true;
}

bool Guest::waitUntil(const std::function<bool()>& done, int timeoutMs) const
{
    long long end = dostest::monotonicMs() + timeoutMs;
    while (!done()) {
        if (dostest::monotonicMs() >= end || !qemu_->running())
            return false;
        usleep(20000);
    }
    return true;
}

bool Guest::waitForText(const std::string& text, int timeoutMs) const
{
    return waitUntil([&] { return consoleText().find(text) != std::string::npos; }, timeoutMs);
}

void Guest::start(const std::string& tag, const std::string& command)
{
    console_->send("run " + tag + " " + command + "\n");
}

std::string Guest::screen(const std::string& tag) const
{
    std::string text = console_->receivedText();
    std::string begin = "@@begin " + tag + "\r\n";
    size_t from = text.find(begin);
    if (from == std::string::npos)
        return "";
    from += begin.size();
    size_t to = text.find("\r\n@@status " + tag + " ", from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

bool Guest::waitForScreen(const std::string& tag, const std::string& text, int timeoutMs) const
{
    return waitUntil([&] { return screen(tag).find(text) != std::string::npos; }, timeoutMs);
}

void Guest::type(const std::string& keys)
{
    console_->send(keys);
}

Guest::Result Guest::finish(const std::string& tag, int timeoutMs)
{
    Result result;
    std::string endMarker = "@@end " + tag + "\r\n";
    if (!waitForText(endMarker, timeoutMs))
        return result;
    result.endedMs = dostest::monotonicMs();
    result.screen = screen(tag);
    std::string text = withoutCr(console_->receivedText());
    std::string statusMarker = "@@status " + tag + " ";
    size_t at = text.find(statusMarker);
    if (at == std::string::npos)
        return result; // an end without a status: the outcome is not known
    result.status = atoi(text.c_str() + at + statusMarker.size());
    result.ended = true;
    std::istringstream lines(text.substr(at, text.find("@@end " + tag + "\n") - at));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("@@stderr ", 0) == 0)
            result.errors.push_back(line.substr(9));
    return result;
}

std::string Guest::shell(const std::string& command, int timeoutMs)
{
    std::string tag = "sh" + std::to_string(++runs_);
    start(tag, command);
    return withoutCr(finish(tag, timeoutMs).screen);
}

bool Guest::waitForDevice(const std::string& path, int timeoutMs)
{
    std::string tag = "dev" + std::to_string(++runs_);
    console_->send("waitfor " + tag + " " + path + "\n");
    return waitForText("@@found " + tag, timeoutMs);
}

void Guest::monitor(const std::string& command)
{
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", dir_.file("monitor").c_str());
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(s);
        problem_ = "no connection to the monitor";
        return;
    }
    std::string line = command + "\n";
    if (write(s, line.data(), line.size()) != ssize_t(line.size()))
        problem_ = "the monitor did not take the command";
    // The monitor prompts once on connecting and once more when the command
    // is done.
    std::string answer;
    long long end = dostest::monotonicMs() + 5000;
    size_t prompts = 0;
    while (prompts < 2 && dostest::monotonicMs() < end) {
        pollfd p = {s, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[512];
        ssize_t n = read(s, buf, sizeof buf);
        if (n <= 0)
            break;
        answer.append(buf, n);
        prompts = 0;
        for (size_t at = answer.find("(qemu)"); at != std::string::npos; at = answer.find("(qemu)", at + 1))
            prompts++;
    }
    close(s);
}

std::string Guest::consoleText() const
{
    return console_ ? console_->receivedText() : "";
}

std::string Guest::emulatorLog() const
{
    return harness::readText(dir_.file("qemu.log"));
}

} // namespace vmtest
