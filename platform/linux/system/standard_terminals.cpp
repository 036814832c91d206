#include "platform/linux/system/standard_terminals.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Known {
    bool asked = false;
    bool terminal = false;
    dev_t device = 0;
};

Known known[3];

const Known& ask(int fd)
{
    Known& k = known[fd];
    if (!k.asked) {
        k.asked = true;
        struct stat st;
        k.terminal = isatty(fd) && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
        if (k.terminal)
            k.device = st.st_rdev;
    }
    return k;
}

} // namespace

bool standardIsTerminal(int fd)
{
    return fd >= 0 && fd <= 2 && ask(fd).terminal;
}

bool standardTerminalDevice(int fd, dev_t& device)
{
    if (!standardIsTerminal(fd))
        return false;
    device = known[fd].device;
    return true;
}
