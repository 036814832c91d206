// Command-line texts turned into the bytes the board sends.
#include <gtest/gtest.h>

#include "sim/board/byte_text.h"

namespace {

TEST(ByteText, BannerEscapes)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"plain", std::string("plain")},
        {"a\\r\\nb", std::string("a\r\nb")},
        {"\\t\\\\", std::string("\t\\")},
        {"x\\x3a\\xFFy", std::string("x:\xff" "y")},
        {"", std::string()},
        {"broken\\", std::nullopt},
        {"\\q", std::nullopt},
        {"\\x3", std::nullopt},
        {"\\xg0", std::nullopt},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(board::unescape(text), bytes);
    }
}

TEST(ByteText, HexPairs)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"3a3aff", std::string("::\xff")},
        {"3A 3A FF", std::string("::\xff")},
        {"00", std::string(1, '\0')},
        {"", std::string()},
        {"3a3", std::nullopt},
        {"zz", std::nullopt},
        {"3 a", std::nullopt},
    };
    for (const auto& [hex, bytes] : cases) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(board::bytesFromHex(hex), bytes);
    }
}

TEST(ByteText, PrintableEscapesControlBytes)
{
    EXPECT_EQ(board::printable(std::string("/20\r\n\x1b\xff\\ok", 10)), "/20\\r\\n\\x1b\\xff\\\\ok");
}

} // namespace
