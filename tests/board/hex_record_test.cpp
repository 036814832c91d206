// The Intel HEX record parser on its own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "sim/board/hex_record.h"

using board::parseRecord;
using board::RecordFault;

namespace {

struct Case {
    const char* line;
    RecordFault fault;
    uint8_t type;
    uint16_t address;
    size_t dataSize;
};

TEST(HexRecord, TakesGoodRecordsAndNamesTheFaultOfBadOnes)
{
    const std::string tooLong = ":" + std::string(600, 'F');
    const Case cases[] = {
        {":03200000010203D7", RecordFault::none, 0x00, 0x2000, 3},
        {":03200000010203d7", RecordFault::none, 0x00, 0x2000, 3}, // lower-case digits
        {":03200000010203D7\r", RecordFault::none, 0x00, 0x2000, 3}, // left over from CR LF
        {":00000001FF", RecordFault::none, 0x01, 0x0000, 0},
        {":020000040000FA", RecordFault::none, 0x04, 0x0000, 2},
        {":020000020000FC", RecordFault::none, 0x02, 0x0000, 2},
        {":08FFF8000102030405060708DD", RecordFault::none, 0x00, 0xFFF8, 8}, // up to FFFF exactly
        {":0400000300002000D9", RecordFault::none, 0x03, 0x0000, 4},
        {":03200000010203D8", RecordFault::checksum, 0, 0, 0},
        {":00000001FE", RecordFault::checksum, 0, 0, 0},
        {":032000000102DA", RecordFault::byteCount, 0, 0, 0},   // says 3, holds 2
        {":0320000001020304D7", RecordFault::byteCount, 0, 0, 0}, // says 3, holds 4
        {":03200000010203D", RecordFault::byteCount, 0, 0, 0},  // half a byte
        {":0320000001G203D7", RecordFault::notHex, 0, 0, 0},
        {":03200000 010203D7", RecordFault::notHex, 0, 0, 0},
        {"03200000010203D7", RecordFault::startCode, 0, 0, 0},
        {" :00000001FF", RecordFault::startCode, 0, 0, 0},
        {"", RecordFault::startCode, 0, 0, 0},
        {":00000001", RecordFault::tooShort, 0, 0, 0},
        {":", RecordFault::tooShort, 0, 0, 0},
        {":00000006FA", RecordFault::recordType, 0, 0, 0},
        {tooLong.c_str(), RecordFault::tooLong, 0, 0, 0},
        // Beyond the board's 64 KB: on past FFFF, or under a non-zero upper address.
        {":10FFF8000102030405060708090A0B0C0D0E0F1071", RecordFault::pastTop, 0, 0, 0},
        {":02FFFF000102FD", RecordFault::pastTop, 0, 0, 0},
        {":020000040001F9", RecordFault::upperAddress, 0, 0, 0},
        {":020000021000EC", RecordFault::upperAddress, 0, 0, 0},
        {":0100000400FB", RecordFault::byteCount, 0, 0, 0}, // an upper address is two bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        board::HexRecord r = parseRecord(c.line);
        EXPECT_STREQ(board::faultName(r.fault), board::faultName(c.fault));
        if (c.fault != RecordFault::none)
            continue;
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.address, c.address);
        EXPECT_EQ(r.data.size(), c.dataSize);
    }
    EXPECT_EQ(parseRecord(":03200000010203D7").data, (std::vector<uint8_t> {1, 2, 3}));
}

// The sample shipped with the board must load cleanly: every line a good
// record, CR LF line ends, the end-of-file record last.
TEST(HexRecord, TheSampleFileIsClean)
{
    std::ifstream in(BOARD_SAMPLE, std::ios::binary);
    ASSERT_TRUE(in) << BOARD_SAMPLE;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(text.size(), 200u);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");

    size_t dataBytes = 0, lines = 0;
    uint8_t lastType = 0xFF;
    uint16_t lowest = 0xFFFF;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(at, end - at);
        ASSERT_EQ(line.find('\n'), std::string::npos) << "LF without CR";
        board::HexRecord r = parseRecord(line);
        ASSERT_EQ(r.fault, RecordFault::none) << line;
        if (r.type == board::recordData) {
            dataBytes += r.data.size();
            lowest = std::min(lowest, r.address);
        }
        lastType = r.type;
        ++lines;
        at = end + 2;
    }
    EXPECT_EQ(lastType, board::recordEndOfFile);
    EXPECT_EQ(lowest, 0x2000);
    EXPECT_EQ(dataBytes, 208u);
    EXPECT_EQ(lines, 15u);
}

} // namespace
