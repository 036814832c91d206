// Test processes pick loopback ports side by side: a port one of them holds
// must never be handed to another, or two emulators would share a listener.
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/harness/tcp_ports.h"

namespace {

TEST(FreeTcpPort, NoTwoLiveProcessesGetTheSamePort)
{
    // Enough picks that, were a port free again once probed, the two sets
    // would almost surely meet among the kernel's ~14000 candidates.
    const int picks = 300;
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(toParent[0]);
        close(toChild[1]);
        std::vector<int> ports;
        for (int i = 0; i < picks; i++)
            ports.push_back(harness::freeTcpPort());
        (void)!write(toParent[1], ports.data(), ports.size() * sizeof(int));
        char done;
        (void)!read(toChild[0], &done, 1); // holds its ports until the parent has picked
        _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    std::vector<int> theirs(picks);
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(theirs.data());
    while (got < theirs.size() * sizeof(int)) {
        ssize_t n = read(toParent[0], bytes + got, theirs.size() * sizeof(int) - got);
        ASSERT_GT(n, 0);
        got += size_t(n);
    }
    std::set<int> held(theirs.begin(), theirs.end());
    EXPECT_EQ(held.size(), size_t(picks)) << "one process got a port twice";
    for (int i = 0; i < picks; i++) {
        int mine = harness::freeTcpPort();
        EXPECT_EQ(held.count(mine), 0u) << "port " << mine << " was also given to the other process";
    }
    close(toChild[1]);
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace
