#include "tests/net/ser2net_process.h"

#include <signal.h>
#include <stdexcept>
#include <unistd.h>

#include "tests/harness/pty.h"
#include "tests/harness/tcp_ports.h"

namespace nettest {

using namespace harness;
using harness::freeTcpPort;
using harness::tcpPortListening;

namespace {

std::string ser2netPath()
{
    for (const char* path : {"/usr/sbin/ser2net", "/usr/bin/ser2net"})
        if (access(path, X_OK) == 0)
            return path;
    throw std::runtime_error("ser2net is not installed (scripts/install-deps.sh installs it)");
}

} // namespace

Ser2netProcess::Ser2netProcess(const std::string& device, Kind kind) : kind_(kind)
{
    port_ = freeTcpPort();
    const std::string accepter = kind == Kind::rfc2217 ? "telnet(rfc2217),tcp" : "tcp";
    // Where the client sets the line, start it at a speed no program uses,
    // so that the board's report shows whose setting it has.
    const std::string settings = kind == Kind::rfc2217 ? "19200n81" : "9600n81";
    dir_.write("ser2net.yaml",
        "%YAML 1.1\n---\n"
        "connection: &line\n"
        "    accepter: " + accepter + ",127.0.0.1," + std::to_string(port_) + "\n"
        "    connector: serialdev," + device + "," + settings + ",local\n");
    // No UUCP lock (-u): the pty is the test's own, and /var/lock is not.
    process_ = std::make_unique<Process>(
        std::vector<std::string>{ser2netPath(), "-n", "-u", "-P", dir_.file("pid"), "-c", dir_.file("ser2net.yaml")},
        std::map<std::string, std::string>{}, -1, -1);
    long long end = monotonicUs() + 10000000;
    while (!tcpPortListening(port_)) {
        if (monotonicUs() >= end || !process_->running())
            throw std::runtime_error("ser2net did not start listening: " + process_->errors());
        usleep(10000);
    }
}

std::string Ser2netProcess::address() const
{
    return std::string(kind_ == Kind::rfc2217 ? "rfc2217" : "tcp") + "://127.0.0.1:" + std::to_string(port_);
}

void Ser2netProcess::kill()
{
    process_->signal(SIGKILL);
    process_->wait(2000);
}

} // namespace nettest
