#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace board {

// Intel HEX record types the monitor knows. The board has 64 KB and no more:
// an extended address (02, 04) is taken only when it is 0, and the start
// records (03, 05) are taken and ignored.
enum RecordType : uint8_t {
    recordData = 0x00,
    recordEndOfFile = 0x01,
    recordExtendedSegment = 0x02,
    recordStartSegment = 0x03,
    recordExtendedLinear = 0x04,
    recordStartLinear = 0x05,
};

enum class RecordFault {
    none,
    startCode,
    notHex,
    tooShort,
    tooLong,
    byteCount,
    checksum,
    recordType,
    pastTop,      // data that runs on beyond FFFF
    upperAddress, // an extended address that is not 0 (or data under one)
};

struct HexRecord {
    RecordFault fault = RecordFault::none;
    uint8_t type = 0;
    uint16_t address = 0;
    std::vector<uint8_t> data;
};

// One record: the text between two line ends. A CR left at its end is dropped,
// so a line split on LF alone parses the same as one split on CR LF.
HexRecord parseRecord(std::string_view line);

// The word the monitor puts on the line for a fault ("checksum", ...).
const char* faultName(RecordFault fault);

} // namespace board
