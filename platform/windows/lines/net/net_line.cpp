#include "platform/windows/lines/net/net_line.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/common/lines/net/net_texts.h"
#include "platform/common/ports/port_texts.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/lines/com_port.h"
#include "platform/windows/system/clock.h"

namespace {

NetLine* openLines[4];
int openLineCount = 0;

// Every way out closes the lines so that nothing written is dropped.
void finishAllAtExit()
{
    for (int i = 0; i < openLineCount; i++)
        openLines[i]->finish();
}

} // namespace

NetLine::NetLine(ComPort& com, Connector* connector, LineCodec* (*makeCodec)(CodecLink&))
    : com_(com), connector_(connector), codec_(makeCodec(*this))
{
}

void NetLine::open()
{
    if (isOpen() || connector_->ended())
        return; // once finished, the program is ending: it stays closed
    connector_->connect();
    if (openLineCount == 0)
        atexit(finishAllAtExit);
    if (openLineCount < 4)
        openLines[openLineCount++] = this;
    std::string opening = codec_->opening();
    if (!opening.empty())
        sendRequest(opening);
}

bool NetLine::dataWaiting()
{
    if (!isOpen())
        return !held_.empty();
    if (held_.empty() &&
        (connector_->closeSeen() || WaitForSingleObject(connector_->event(), 0) == WAIT_OBJECT_0))
        inputSignalled();
    endIfClosedAndEmpty();
    return !held_.empty();
}

bool NetLine::readByte(unsigned char& byte)
{
    return dataWaiting() && held_.take(byte);
}

void NetLine::writeByte(unsigned char byte)
{
    if (!isOpen())
        return;
    std::string wire;
    codec_->encode(byte, wire);
    sendRequest(wire);
    connector_->markDataEnd();
}

void NetLine::inputSignalled()
{
    if (!isOpen())
        return;
    connector_->takeEvents();
    connector_->receive([this](const unsigned char* bytes, size_t count) { hold(bytes, count); });
    connector_->flush(false);
    endIfClosedAndEmpty();
}

void NetLine::hold(const unsigned char* bytes, size_t count)
{
    std::string data, reply;
    codec_->decode(bytes, count, data, reply);
    if (held_.add(data))
        say(netText::overrun());
    if (!reply.empty())
        connector_->sendAnswers(reply);
}

void NetLine::endIfClosedAndEmpty()
{
    if (connector_->closed() && held_.empty())
        connector_->closedByServer();
}

void NetLine::sendRequest(const std::string& wire)
{
    connector_->sendData(wire, [this] { inputSignalled(); });
}

bool NetLine::awaitServer(const std::function<bool()>& done, long long timeoutNs)
{
    long long deadline = nowNs() + timeoutNs;
    connector_->receive([this](const unsigned char* bytes, size_t count) { hold(bytes, count); });
    while (!done()) {
        endIfClosedAndEmpty();
        long long left = deadline - nowNs();
        if (left <= 0)
            return false;
        HANDLE handles[2] = {connector_->event(), ctrlEvent()};
        DWORD r = WaitForMultipleObjects(2, handles, FALSE, (DWORD)(left / 1000000 + 1));
        if (r == WAIT_OBJECT_0 + 1)
            handlePendingCtrl();
        if (r == WAIT_OBJECT_0)
            inputSignalled();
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
