#pragma once
#include <stddef.h>
#include <string>

#include "platform/common/lines/line_params.h"

// The client's side of a telnet connection (RFC 854) that carries a serial
// line and sets it with the COM port option (RFC 2217). No sockets here:
// bytes in, data bytes and answers out.
class TelnetCodec {
public:
    TelnetCodec();

    // What the client sends first: the options it wants (binary both ways,
    // the COM port option).
    std::string opening();

    // One data byte as it goes on the wire (0xFF doubled).
    static void escape(unsigned char byte, std::string& wire);

    // Decodes what arrived, in pieces of any size: data bytes are appended
    // to `data`, what must go back to the server (answers to its
    // negotiation) to `reply`. Commands never reach `data`.
    void receive(const unsigned char* bytes, size_t count, std::string& data, std::string& reply);

    // The server has said yes or no to the COM port option (asked for by
    // opening()).
    bool comPortSettled() const;
    bool comPortAgreed() const;

    // The four commands that set speed, word length, parity and stop bits;
    // forgets earlier answers.
    std::string setLine(const LineParams& line);
    // All four answered; `taken` then holds what the server says it set.
    bool lineAnswered() const { return answered_ == 0xF; }
    LineParams taken() const { return taken_; }

    // The server has refused binary mode (either way) after it was asked
    // for: the line is then plain telnet, which cannot carry every byte.
    // From then on a NUL after a CR from the server is dropped (RFC 854).
    bool binaryRefused() const { return binaryRefused_; }

private:
    enum class Side { no, yes, asked };
    enum class State { data, command, option, sub, subCommand };

    void command(unsigned char b, std::string& data);
    void negotiate(unsigned char command, unsigned char option, std::string& reply);
    static void answerSide(bool wantedOn, bool accept, unsigned char on, unsigned char off,
        unsigned char option, Side& side, std::string& reply);
    void subnegotiation();

    State state_ = State::data;
    unsigned char command_ = 0;
    std::string sub_;
    Side ours_[256];   // options we perform
    Side theirs_[256]; // options the server performs
    unsigned answered_ = 0; // bit per answered setting
    bool afterCr_ = false;  // the last data byte was a CR
    bool binaryRefused_ = false;
    LineParams taken_;
};
