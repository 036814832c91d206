#include "platform/common/lines/net/telnet_codec.h"

namespace {

const unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
const unsigned char BINARY = 0, SUPPRESS_GO_AHEAD = 3, COM_PORT = 44;

// COM port option commands; the server answers each with the code + 100.
const unsigned char SET_BAUDRATE = 1, SET_DATASIZE = 2, SET_PARITY = 3, SET_STOPSIZE = 4;
const unsigned char serverOffset = 100;

// What we perform ourselves and what we let the server perform: 8-bit
// data both ways, no go-ahead; ours also the COM port commands. Echo and
// everything else are refused.
bool weWill(unsigned char option)
{
    return option == BINARY || option == SUPPRESS_GO_AHEAD || option == COM_PORT;
}

bool theyMay(unsigned char option)
{
    return option == BINARY || option == SUPPRESS_GO_AHEAD;
}

void send(std::string& out, unsigned char verb, unsigned char option)
{
    out += char(IAC);
    out += char(verb);
    out += char(option);
}

void comPortCommand(std::string& out, unsigned char code, const unsigned char* value, size_t size)
{
    out += char(IAC);
    out += char(SB);
    out += char(COM_PORT);
    out += char(code);
    for (size_t i = 0; i < size; i++)
        TelnetCodec::escape(value[i], out);
    out += char(IAC);
    out += char(SE);
}

} // namespace

TelnetCodec::TelnetCodec()
{
    for (int i = 0; i < 256; i++)
        ours_[i] = theirs_[i] = Side::no;
    taken_ = decodeLineParams(0xE3);
}

std::string TelnetCodec::opening()
{
    std::string out;
    ours_[BINARY] = ours_[COM_PORT] = theirs_[BINARY] = Side::asked;
    send(out, WILL, BINARY);
    send(out, DO, BINARY);
    send(out, WILL, COM_PORT);
    return out;
}

void TelnetCodec::escape(unsigned char byte, std::string& wire)
{
    if (byte == IAC)
        wire += char(IAC);
    wire += char(byte);
}

bool TelnetCodec::comPortSettled() const
{
    return ours_[COM_PORT] != Side::asked; // only a DONT takes it back to no
}

bool TelnetCodec::comPortAgreed() const
{
    return ours_[COM_PORT] == Side::yes;
}

std::string TelnetCodec::setLine(const LineParams& line)
{
    std::string out;
    unsigned char baud[4] = {(unsigned char)(line.baud >> 24), (unsigned char)(line.baud >> 16),
        (unsigned char)(line.baud >> 8), (unsigned char)line.baud};
    unsigned char size = (unsigned char)line.dataBits;
    unsigned char parity = line.parity == 'O' ? 2 : line.parity == 'E' ? 3 : 1;
    unsigned char stop = (unsigned char)line.stopBits;
    comPortCommand(out, SET_BAUDRATE, baud, 4);
    comPortCommand(out, SET_DATASIZE, &size, 1);
    comPortCommand(out, SET_PARITY, &parity, 1);
    comPortCommand(out, SET_STOPSIZE, &stop, 1);
    answered_ = 0;
    return out;
}

void TelnetCodec::receive(const unsigned char* bytes, size_t count, std::string& data, std::string& reply)
{
    for (size_t i = 0; i < count; i++) {
        unsigned char b = bytes[i];
        switch (state_) {
        case State::data:
            if (b == IAC) {
                state_ = State::command; // commands between CR and NUL leave them a pair
                break;
            }
            if (b != 0 || !afterCr_ || theirs_[BINARY] != Side::no)
                data += char(b); // else a server in plain telnet sent a lone CR as CR NUL
            afterCr_ = b == '\r';
            break;
        case State::command:
            command(b, data);
            break;
        case State::option:
            negotiate(command_, b, reply);
            state_ = State::data;
            break;
        case State::sub:
            if (b == IAC)
                state_ = State::subCommand;
            else if (sub_.size() < 64)
                sub_ += char(b);
            break;
        case State::subCommand:
            if (b == IAC) {
                if (sub_.size() < 64)
                    sub_ += char(IAC);
                state_ = State::sub;
            } else if (b == SE) {
                subnegotiation();
                state_ = State::data;
            } else {
                // A command inside a subnegotiation that never ended: the
                // subnegotiation is dropped unread and the command counts as
                // one that stands alone.
                command(b, data);
            }
            break;
        }
    }
}

// The byte after an IAC.
void TelnetCodec::command(unsigned char b, std::string& data)
{
    state_ = State::data;
    if (b == IAC) {
        data += char(IAC);
        afterCr_ = false;
    } else if (b == WILL || b == WONT || b == DO || b == DONT) {
        command_ = b;
        state_ = State::option;
    } else if (b == SB) {
        sub_.clear();
        state_ = State::sub;
    } // anything else (NOP, go-ahead, break, ...) carries nothing for us
}

// One side of an option asked on (DO, WILL) or off (DONT, WONT); `accept`
// says whether we let it go on, `on`/`off` are the verbs that answer.
// Answers only what changes the side's state, so that no two ends can keep
// answering each other.
void TelnetCodec::answerSide(bool wantedOn, bool accept, unsigned char on, unsigned char off,
    unsigned char option, Side& side, std::string& reply)
{
    if (!wantedOn) {
        if (side == Side::yes)
            send(reply, off, option);
        side = Side::no;
    } else if (side == Side::asked) {
        side = Side::yes;
    } else if (side == Side::no) {
        side = accept ? Side::yes : Side::no;
        send(reply, accept ? on : off, option);
    }
}

void TelnetCodec::negotiate(unsigned char verb, unsigned char option, std::string& reply)
{
    if (option == BINARY && (verb == WONT || verb == DONT)
        && (verb == WONT ? theirs_ : ours_)[BINARY] != Side::no)
        binaryRefused_ = true;
    if (verb == DO || verb == DONT)
        answerSide(verb == DO, weWill(option), WILL, WONT, option, ours_[option], reply);
    else
        answerSide(verb == WILL, theyMay(option), DO, DONT, option, theirs_[option], reply);
}

void TelnetCodec::subnegotiation()
{
    if (sub_.size() < 3 || (unsigned char)sub_[0] != COM_PORT)
        return;
    unsigned char code = (unsigned char)sub_[1];
    const unsigned char* value = (const unsigned char*)sub_.data() + 2;
    size_t size = sub_.size() - 2;
    if (code == serverOffset + SET_BAUDRATE && size >= 4) {
        taken_.baud = (unsigned)value[0] << 24 | (unsigned)value[1] << 16 | (unsigned)value[2] << 8 | value[3];
        answered_ |= 1;
    } else if (code == serverOffset + SET_DATASIZE) {
        taken_.dataBits = value[0];
        answered_ |= 2;
    } else if (code == serverOffset + SET_PARITY) {
        static const char parities[] = "?NOEMS";
        taken_.parity = value[0] <= 5 ? parities[value[0]] : '?';
        answered_ |= 4;
    } else if (code == serverOffset + SET_STOPSIZE) {
        taken_.stopBits = value[0];
        answered_ |= 8;
    }
}
