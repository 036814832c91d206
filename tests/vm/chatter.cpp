/*
 * Sends a fixed text over the line, byte by byte from its own thread, until the object is
 * destroyed.
 */
#include "tests/vm/chatter.h"

#include <stdexcept>
#include <string>
#include <unistd.h>

namespace vmtest {

Chatter::Chatter(dostest::LinePeer& line) : line_(line)
{
    talker_ = std::thread([this] {
        const std::string text = "board busy, sending its log\r\n";
        try {
            for (size_t i = 0; !stop_; i++) {
                line_.send(text.substr(i % text.size(), 1));
                usleep(1000);
            }
        } catch (const std::exception&) {
            // the guest went away: the test's own checks tell
        }
    });
}

Chatter::~Chatter()
{
    // Must precede the join, which otherwise waits for a loop that does not end.
    stop_ = true;
    talker_.join();
}

} // namespace vmtest
