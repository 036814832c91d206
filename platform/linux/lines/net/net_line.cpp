#include "platform/linux/lines/net/net_line.h"

NetLine::NetLine(ComDevice& com) : socket_(com), com_(com)
{
    // What the server sent before a send found it gone: no answer can reach it now.
    socket_.onClosedInput(
        [](void* self, const unsigned char* bytes, size_t count) {
            std::string reply;
            static_cast<NetLine*>(self)->hold(bytes, count, reply);
        },
        this);
}

void NetLine::farSideClosed()
{
    closed_ = true;
    unsigned char buffer[512];
    std::string reply; // no answer can reach the server now
    while (size_t n = socket_.receive(buffer, sizeof buffer, true))
        hold(buffer, n, reply); // its last words may say why
    endIfClosedAndEmpty();
}

void NetLine::hold(const unsigned char* bytes, size_t count, std::string& reply)
{
    std::string data = decode(bytes, count, reply);
    socket_.noteData(data);
    held_ += data;
}

void NetLine::endIfClosedAndEmpty()
{
    if (closed_ && next_ == held_.size())
        socket_.closedByServer(0);
}

bool NetLine::takeHeld(unsigned char& byte)
{
    if (next_ == held_.size())
        return false;
    byte = (unsigned char)held_[next_++];
    return true;
}
