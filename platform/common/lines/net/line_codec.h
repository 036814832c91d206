#pragma once
#include <stddef.h>
#include <functional>
#include <string>

#include "platform/common/lines/line_params.h"

// What a codec needs of the network line it rides on: its own requests
// sent, the server's input taken in while it waits for an answer, and a
// warning said with the port's name.
class CodecLink {
public:
    virtual ~CodecLink() = default;
    // Requests of the codec's own, kept whole as data bytes are.
    virtual void sendRequest(const std::string& wire) = 0;
    // Takes in what the server sends until `done` holds; false when
    // `timeoutNs` passed first.
    virtual bool awaitServer(const std::function<bool()>& done, long long timeoutNs) = 0;
    virtual void warn(const char* what) = 0;
};

// How a port's data bytes ride on a connection's byte stream, whatever
// carries the stream: the bytes on the wire both ways, and how the line is
// set up through the server.
class LineCodec {
public:
    virtual ~LineCodec() = default;
    // What goes first, once connected; empty for nothing.
    virtual std::string opening() = 0;
    // Applies speed and framing through the server, as a line's setUp does:
    // false when the far line keeps other settings, `kept` then says which.
    virtual bool setUp(const LineParams& wanted, LineParams& kept) = 0;
    // Bytes off the wire, in pieces of any size: the data bytes among them
    // are appended to `data`, what must go back to the server to `reply`.
    virtual void decode(const unsigned char* bytes, size_t count, std::string& data, std::string& reply) = 0;
    // One data byte as it goes on the wire, appended to `wire`.
    virtual void encode(unsigned char byte, std::string& wire) = 0;
};

// Every byte as it is, both ways; the line's speed and framing belong to
// whoever serves the port.
LineCodec* makeRawCodec(CodecLink& link);
// Telnet with the COM port option (RFC 2217): the server sets its serial
// line to what the program asks for.
LineCodec* makeRfc2217Codec(CodecLink& link);
