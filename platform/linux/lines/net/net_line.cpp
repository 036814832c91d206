#include "platform/linux/lines/net/net_line.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/common/lines/net/net_texts.h"
#include "platform/common/ports/port_texts.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/lines/com_port.h"
#include "platform/linux/system/clock.h"

namespace {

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
        lines[i]->connector_->finish(untilNs);
}

NetLine::NetLine(ComPort& com, Connector* connector, LineCodec* (*makeCodec)(CodecLink&))
    : com_(com), connector_(connector), codec_(makeCodec(*this))
{
    if (lineCount == 0) {
        atexit(finishAtExit);
        signalsFinishFirst([](long long untilNs) { finishAll(untilNs); }, netText::stallBoundMs * 1000000LL);
    }
    if (lineCount < 4)
        lines[lineCount++] = this;
    // What the server sent before a send found it gone: no answer can reach it now.
    connector_->onClosedInput(
        [](void* self, const unsigned char* bytes, size_t count) {
            std::string reply;
            static_cast<NetLine*>(self)->hold(bytes, count, reply);
        },
        this);
}

void NetLine::open()
{
    if (connector_->isOpen())
        return;
    connector_->connect();
    std::string opening = codec_->opening();
    if (!opening.empty())
        connector_->sendData(opening);
}

bool NetLine::dataWaiting()
{
    if (!holdsInput())
        pump();
    return holdsInput();
}

bool NetLine::readByte(unsigned char& byte)
{
    return dataWaiting() && held_.take(byte);
}

void NetLine::writeByte(unsigned char byte)
{
    std::string wire;
    codec_->encode(byte, wire);
    connector_->sendData(wire);
}

void NetLine::farSideClosed()
{
    closed_ = true;
    unsigned char buffer[512];
    std::string reply; // no answer can reach the server now
    while (size_t n = connector_->receive(buffer, sizeof buffer, true))
        hold(buffer, n, reply); // its last words may say why
    endIfClosedAndEmpty();
}

void NetLine::pump()
{
    endIfClosedAndEmpty();
    unsigned char buffer[512];
    size_t n = connector_->receive(buffer, sizeof buffer);
    if (n == 0)
        return;
    std::string reply;
    hold(buffer, n, reply); // first: the answer may find the server gone
    if (!reply.empty())
        connector_->sendAnswers(reply);
}

void NetLine::hold(const unsigned char* bytes, size_t count, std::string& reply)
{
    std::string data;
    codec_->decode(bytes, count, data, reply);
    connector_->noteData(data);
    if (held_.add(data))
        say(netText::overrun());
}

void NetLine::endIfClosedAndEmpty()
{
    if (closed_ && held_.empty())
        connector_->closedByServer(0);
}

bool NetLine::awaitServer(const std::function<bool()>& done, long long timeoutNs)
{
    long long deadline = nowNs() + timeoutNs;
    pump();
    while (!done()) {
        if (!connector_->awaitInput(deadline))
            return false;
        pump();
    }
    return true;
}

void NetLine::say(const std::string& what)
{
    sayOfPort(com_, what);
}

void NetLine::warn(const char* what)
{
    say(std::string("warning: ") + what);
}
