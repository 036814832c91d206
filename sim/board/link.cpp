#include "sim/board/link.h"

#include <cerrno>

LinkRead linkReadOf(long n)
{
    LinkRead r;
    if (n > 0) {
        r.outcome = LinkRead::bytes;
        r.count = size_t(n);
    } else if (n == 0) {
        r.outcome = LinkRead::closed;
    } else if (errno == EAGAIN || errno == EINTR) {
        r.outcome = LinkRead::nothing;
    } else {
        r.outcome = LinkRead::failed;
        r.error = errno;
    }
    return r;
}
