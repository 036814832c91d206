#include "platform/linux/waiting.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/linux/clock.h"
#include "platform/linux/com_devices.h"
#include "platform/linux/keyboard.h"
#include "platform/linux/signals.h"

namespace {

void drainWakePipe()
{
    char buffer[16];
    while (read(signalWakeFd(), buffer, sizeof buffer) > 0) {
    }
}

} // namespace

void waitForEvent(ComDevice* watched, long long deadlineNs)
{
    pollfd fds[6];
    ComDevice* devices[6] = {};
    int n = 0;
    fds[n++] = {signalWakeFd(), POLLIN, 0};
    int keyboardSlot = -1;
    if (keyboardWantsInput()) {
        keyboardSlot = n;
        fds[n++] = {STDIN_FILENO, POLLIN, 0};
    }
    // Every open line is watched for failure; only the awaited one for data.
    comForEachOpen([&](ComDevice& com) {
        devices[n] = &com;
        fds[n++] = {com.transport->pollFd(), (short)(&com == watched ? POLLIN : 0), 0};
    });

    long long decision = keyboardDecisionNs();
    if (decision >= 0 && (deadlineNs < 0 || decision < deadlineNs))
        deadlineNs = decision;
    timespec timeout, *timeoutPointer = 0;
    if (deadlineNs >= 0) {
        long long left = deadlineNs - nowNs();
        if (left < 0)
            left = 0;
        timeout.tv_sec = left / 1000000000LL;
        timeout.tv_nsec = left % 1000000000LL;
        timeoutPointer = &timeout;
    }

    int ready = ppoll(fds, n, timeoutPointer, 0);
    if (ready < 0) {
        handlePendingSignal();
        return;
    }
    if (fds[0].revents) {
        drainWakePipe();
        handlePendingSignal();
    }
    if (keyboardSlot >= 0 && fds[keyboardSlot].revents)
        keyboardRead();
    for (int i = 0; i < n; i++)
        if (devices[i])
            comCheckPoll(*devices[i], fds[i].revents);
}
