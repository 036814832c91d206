// Which host parts of a network port's address may reach the resolver, and
// how one that may not is shown.
#include <gtest/gtest.h>

#include "platform/common/lines/net/net_texts.h"

namespace {

TEST(NetTexts, OnlyAHostNameOrAnAddressReachesTheResolver)
{
    struct Case {
        const char* host;
        bool bracketed;
        bool usable;
    };
    const Case cases[] = {
        {"localhost", false, true},
        {"127.0.0.1", false, true},
        {"lab-pi.example", false, true},
        {"::1", true, true},
        {"fe80::1%eth0", true, true},  // a zone after the address
        {"::1", false, false},         // an IPv6 address only in brackets
        {"lab_pi", false, false},      // '_' is no host name's
        {"127.0.0.1", true, false},    // brackets hold an IPv6 address
        {"", false, false},
        {"\x1b[2J", false, false},     // a terminal's command
        {"lab pi", false, false},
        {"lab/pi", false, false},
        {"l\xc3\xa4" "b", false, false}, // not ASCII
        {"fe80::1%\x1b", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(netText::usableHost(c.host, c.bracketed), c.usable) << c.host << (c.bracketed ? " in brackets" : "");
    EXPECT_TRUE(netText::usableHost(std::string(253, 'a'), false));
    EXPECT_FALSE(netText::usableHost(std::string(254, 'a'), false));
}

TEST(NetTexts, AHostRefusedIsShownEscaped)
{
    EXPECT_EQ(netText::notAHost("\x1b[2J"),
        "cannot connect: \"\\x1B[2J\" is not a host name or an address (letters, digits, '-' and '.', or [an IPv6 "
        "address])");
}

} // namespace
