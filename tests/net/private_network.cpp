#include "tests/net/private_network.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdexcept>
#include <string.h>
#include <unistd.h>
#include <vector>

#include "tests/harness/program.h"
#include "tests/harness/temp_dir.h"

namespace nettest {

namespace {

std::string toolPath(const char* name)
{
    for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/"}) {
        std::string path = std::string(dir) + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return "";
}

// Runs a tool to its end; "" when it succeeded, else what it said.
std::string run(const std::vector<std::string>& command)
{
    harness::Process tool(command, {}, -1, -1);
    int status = tool.wait(10000);
    return status == 0 ? "" : command[0] + " failed (" + std::to_string(status) + "): " + tool.errors();
}

bool writeFile(const char* path, const std::string& text)
{
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return ok;
}

// As root, a network namespace alone; otherwise one inside a user
// namespace of our own, where we are root.
std::string unshareNetwork()
{
    if (unshare(CLONE_NEWNET) == 0)
        return "";
    int err = errno;
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return std::string("cannot make a network namespace: ") + strerror(err) + "; nor in a user namespace: " +
               strerror(errno);
    writeFile("/proc/self/setgroups", "deny");
    if (!writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
        return "cannot map this user in a user namespace";
    return "";
}

} // namespace

std::string enterPrivateNetwork()
{
    const std::string ip = toolPath("ip"), nft = toolPath("nft");
    if (ip.empty() || nft.empty())
        return "needs ip and nft (iproute2, nftables: scripts/install-deps.sh installs them)";
    std::string why = unshareNetwork();
    if (!why.empty())
        return why;
    for (const std::vector<std::string>& step : {
             std::vector<std::string>{ip, "link", "set", "lo", "up"},
             {ip, "link", "add", "lab0", "type", "veth", "peer", "name", "lab1"},
             {ip, "addr", "add", "10.200.0.1/24", "dev", "lab0"},
             {ip, "link", "set", "lab0", "up"},
             {ip, "link", "set", "lab1", "up"},
         }) {
        why = run(step);
        if (!why.empty())
            return "cannot set up the private network: " + why;
    }
    return "";
}

Partition::Partition(int port)
{
    harness::TempDir dir;
    const std::string p = std::to_string(port);
    dir.write("partition.nft", "table inet partition {\n"
                               "  chain output {\n"
                               "    type filter hook output priority 0; policy accept;\n"
                               "    oifname \"lo\" tcp dport " + p + " drop\n"
                               "    oifname \"lo\" tcp sport " + p + " drop\n"
                               "  }\n"
                               "}\n");
    std::string why = run({toolPath("nft"), "-f", dir.file("partition.nft")});
    if (!why.empty())
        throw std::runtime_error(why);
}

void Partition::heal()
{
    if (!active_)
        return;
    active_ = false;
    run({toolPath("nft"), "delete", "table", "inet", "partition"});
}

} // namespace nettest
