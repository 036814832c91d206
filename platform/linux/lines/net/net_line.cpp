#include "platform/linux/lines/net/net_line.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/common/net_texts.h"
#include "platform/common/shown_text.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/lines/com_port.h"

namespace {

// What a line holds for the program that has not read it: a kernel tty
// holds as much.
const size_t holdBound = 4096;

NetLine* lines[4];
int lineCount = 0;

void finishAtExit()
{
    NetLine::finishAll(-1);
}

} // namespace

void NetLine::finishAll(long long untilNs)
{
    for (int i = 0; i < lineCount; i++)
        lines[i]->socket_.finish(untilNs);
}

NetLine::NetLine(ComPort& com) : socket_(com), com_(com)
{
    if (lineCount == 0) {
        atexit(finishAtExit);
        signalsFinishFirst([](long long untilNs) { finishAll(untilNs); }, netText::stallBoundMs * 1000000LL);
    }
    if (lineCount < 4)
        lines[lineCount++] = this;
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
    if (next_ > 0) {
        held_.erase(0, next_);
        next_ = 0;
    }
    size_t room = holdBound - held_.size();
    if (data.size() > room) {
        data.resize(room);
        if (!overrun_)
            fprintf(stderr, "COM%d (%s): warning: overrun: more than %zu bytes came before the program read them; "
                "the rest were dropped\n", com_.number, shownText(com_.standsFor.c_str()).c_str(), holdBound);
        overrun_ = true;
    }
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
