// The telnet codec of rfc2217:// ports on its own, where a test can hand it
// what no real server sends on purpose: every split of a command across
// reads, escaped bytes inside a subnegotiation, negotiation it must refuse.
#include <gtest/gtest.h>

#include "platform/common/lines/net/telnet_codec.h"
#include "tests/net/telnet_bytes.h"

using namespace nettest;

namespace {

struct Decoded {
    std::string data, reply;
};

Decoded feed(TelnetCodec& codec, const std::string& wire)
{
    Decoded out;
    codec.receive((const unsigned char*)wire.data(), wire.size(), out.data, out.reply);
    return out;
}

// What ser2net sends when a client connects, and what it answers to a
// 9600 8N1 set-up: ours is the binary and COM port options already asked.
const std::string greeting = bytes({IAC, WILL, SGA, IAC, DO, SGA, IAC, WILL, ECHO_OPTION, IAC, DONT, ECHO_OPTION,
    IAC, DO, BINARY, IAC, WILL, BINARY, IAC, DO, COM_PORT});
const std::string answers9600 = bytes({IAC, SB, COM_PORT, 101, 0, 0, 0x25, char(0x80), IAC, SE, IAC, SB, COM_PORT, 102,
    8, IAC, SE, IAC, SB, COM_PORT, 103, 1, IAC, SE, IAC, SB, COM_PORT, 104, 1, IAC, SE});

TEST(TelnetCodec, EscapesAndUnescapesTheByteFF)
{
    std::string wire;
    for (unsigned char b : {0x41, 0xFF, 0x00, 0xFF, 0xFF})
        TelnetCodec::escape(b, wire);
    EXPECT_EQ(wire, bytes({'A', IAC, IAC, 0, IAC, IAC, IAC, IAC}));

    TelnetCodec codec;
    Decoded got = feed(codec, wire);
    EXPECT_EQ(got.data, bytes({'A', IAC, 0, IAC, IAC}));
    EXPECT_EQ(got.reply, "");
}

// The same stream, cut into two reads at every point, decodes as one read does.
TEST(TelnetCodec, ACommandSplitAcrossReadsIsStillACommand)
{
    const std::string wire = "a" + bytes({IAC, IAC}) + "b" + bytes({IAC, WILL, TERMINAL_TYPE}) + "c"
        + bytes({IAC, SB, COM_PORT, 107, 0x30, IAC, SE}) + "d" + bytes({IAC, NOP}) + "e" + answers9600 + "f";
    TelnetCodec whole;
    whole.opening();
    Decoded once = feed(whole, wire);
    EXPECT_EQ(once.data, "a" + bytes({IAC}) + "bcdef");
    EXPECT_EQ(once.reply, bytes({IAC, DONT, TERMINAL_TYPE}));

    for (size_t cut = 1; cut < wire.size(); cut++) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        TelnetCodec codec;
        codec.opening();
        Decoded first = feed(codec, wire.substr(0, cut));
        Decoded second = feed(codec, wire.substr(cut));
        EXPECT_EQ(first.data + second.data, once.data);
        EXPECT_EQ(first.reply + second.reply, once.reply);
        EXPECT_TRUE(codec.lineAnswered());
    }
}

TEST(TelnetCodec, TakesWhatItUsesAndRefusesTheRestOnce)
{
    TelnetCodec codec;
    EXPECT_EQ(codec.opening(), bytes({IAC, WILL, BINARY, IAC, DO, BINARY, IAC, WILL, COM_PORT}));
    EXPECT_FALSE(codec.comPortSettled());

    Decoded got = feed(codec, greeting);
    EXPECT_EQ(got.data, "");
    // Go-ahead suppressed both ways, no echo; what was asked is not asked again.
    EXPECT_EQ(got.reply, bytes({IAC, DO, SGA, IAC, WILL, SGA, IAC, DONT, ECHO_OPTION}));
    EXPECT_TRUE(codec.comPortAgreed());

    struct Case {
        const char* name;
        std::string wire, reply;
    };
    const Case cases[] = {
        {"an option we do not perform", bytes({IAC, DO, TERMINAL_TYPE}), bytes({IAC, WONT, TERMINAL_TYPE})},
        {"an option the server may not perform", bytes({IAC, WILL, char(200)}), bytes({IAC, DONT, char(200)})},
        {"the same again: already agreed", bytes({IAC, WILL, SGA, IAC, DO, BINARY}), ""},
        {"a request to stop what is not on", bytes({IAC, DONT, TERMINAL_TYPE, IAC, WONT, ECHO_OPTION}), ""},
        {"a request to stop what is on", bytes({IAC, WONT, SGA}), bytes({IAC, DONT, SGA})},
        {"commands without an option", bytes({IAC, NOP, IAC, '\xF9', IAC, SE}), ""},
        {"another option's subnegotiation", bytes({IAC, SB, TERMINAL_TYPE, 1, IAC, SE}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = feed(codec, c.wire);
        EXPECT_EQ(d.data, "");
        EXPECT_EQ(d.reply, c.reply);
    }
}

TEST(TelnetCodec, SetsTheLineAndReadsWhatTheServerTook)
{
    TelnetCodec codec;
    codec.opening();
    feed(codec, greeting);
    LineParams wanted = decodeLineParams(0x9E); // 1200 baud, 7 data bits, even parity, 2 stop bits
    EXPECT_EQ(codec.setLine(wanted),
        bytes({IAC, SB, COM_PORT, 1, 0, 0, 0x04, char(0xB0), IAC, SE, IAC, SB, COM_PORT, 2, 7, IAC, SE, IAC, SB,
            COM_PORT, 3, 3, IAC, SE, IAC, SB, COM_PORT, 4, 2, IAC, SE}));
    EXPECT_FALSE(codec.lineAnswered());

    // A server that keeps its own speed and 8N1; its speed holds a 0xFF byte.
    Decoded got = feed(codec,
        bytes({IAC, SB, COM_PORT, 101, 0, 0, IAC, IAC, 0, IAC, SE, IAC, SB, COM_PORT, 102, 8, IAC, SE, IAC, SB,
            COM_PORT, 103, 1, IAC, SE}));
    EXPECT_FALSE(codec.lineAnswered());
    feed(codec, bytes({IAC, SB, COM_PORT, 104, 1, IAC, SE}));
    ASSERT_TRUE(codec.lineAnswered());
    LineParams taken = codec.taken();
    EXPECT_EQ(taken.baud, 0xFF00u);
    EXPECT_EQ(taken.dataBits, 8);
    EXPECT_EQ(taken.parity, 'N');
    EXPECT_EQ(taken.stopBits, 1);
    EXPECT_EQ(got.data, "");

    // Each set-up waits for answers of its own.
    codec.setLine(decodeLineParams(0xE3));
    EXPECT_FALSE(codec.lineAnswered());
    feed(codec, answers9600);
    EXPECT_TRUE(codec.lineAnswered());
    EXPECT_EQ(codec.taken().baud, 9600u);
}

TEST(TelnetCodec, AServerThatRefusesTheComPortOption)
{
    TelnetCodec codec;
    codec.opening();
    Decoded got = feed(codec, bytes({IAC, DONT, COM_PORT}));
    EXPECT_EQ(got.reply, ""); // a refusal of what we asked needs no answer
    EXPECT_TRUE(codec.comPortSettled());
    EXPECT_FALSE(codec.comPortAgreed());
}

} // namespace

namespace {

// A command that comes inside a subnegotiation that never ended (no IAC
// SE): the subnegotiation is dropped, the command acts as if alone, and
// neither ever turns into data.
TEST(TelnetCodec, ACommandInsideAnUnfinishedSubnegotiationIsACommand)
{
    const struct {
        const char* what;
        std::string wire, data, reply;
    } cases[] = {
        {"a refused option", bytes({IAC, SB, COM_PORT, 101, IAC, WILL, ECHO_OPTION, 'A'}), "A",
            bytes({IAC, DONT, ECHO_OPTION})},
        {"a NOP", bytes({IAC, SB, COM_PORT, 101, 0, IAC, NOP, 'B'}), "B", ""},
        {"a new subnegotiation", bytes({IAC, SB, COM_PORT, IAC, SB, COM_PORT, 107, 0x30, IAC, SE, 'C'}), "C", ""},
        {"an escaped FF after it", bytes({IAC, SB, 24, IAC, DO, 24, IAC, IAC}), bytes({IAC}),
            bytes({IAC, WONT, 24})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TelnetCodec codec;
        codec.opening();
        Decoded got = feed(codec, c.wire);
        EXPECT_EQ(got.data, c.data);
        EXPECT_EQ(got.reply, c.reply);
    }
    // The broken subnegotiation set nothing: a speed answer cut off by a
    // command is not taken.
    TelnetCodec codec;
    codec.opening();
    codec.setLine(decodeLineParams(0xE3));
    feed(codec, bytes({IAC, SB, COM_PORT, 101, 0, 0, 0x04, char(0xB0), IAC, NOP}));
    EXPECT_FALSE(codec.lineAnswered());
    EXPECT_EQ(codec.taken().baud, 9600u);
}

// RFC 854: a server in plain telnet sends a lone CR as CR NUL. Once it has
// refused binary mode, that NUL is dropped; while binary holds, a NUL is data.
TEST(TelnetCodec, CrNulFromAServerThatRefusedBinaryMode)
{
    const std::string text = bytes({'a', '\r', 0, 'b', '\r', '\n', 0, '\r', IAC, NOP, 0});
    TelnetCodec binary;
    binary.opening();
    feed(binary, bytes({IAC, WILL, BINARY, IAC, DO, BINARY}));
    EXPECT_EQ(feed(binary, text).data, bytes({'a', '\r', 0, 'b', '\r', '\n', 0, '\r', 0}));
    EXPECT_FALSE(binary.binaryRefused());

    TelnetCodec plain;
    plain.opening();
    feed(plain, bytes({IAC, WONT, BINARY}));
    EXPECT_TRUE(plain.binaryRefused());
    EXPECT_EQ(feed(plain, text).data, bytes({'a', '\r', 'b', '\r', '\n', 0, '\r'}));

    // Refused the other way only (DONT to our WILL): still refused.
    TelnetCodec half;
    half.opening();
    feed(half, bytes({IAC, DONT, BINARY}));
    EXPECT_TRUE(half.binaryRefused());
}

} // namespace
