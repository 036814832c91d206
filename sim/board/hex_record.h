#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace board {

// Intel HEX record types the monitor knows. Only data and end of file matter
// to a 64 KB board; the address and start records are taken and ignored.
enum RecordType : uint8_t {
    recordData = 0x00,
    recordEndOfFile = 0x01,
    recordExtendedSegment = 0x02,
    recordStartSegment = 0x03,
    recordExtendedLinear = 0x04,
    recordStartLinear = 0x05,
};

enum class RecordFault { none, startCode, notHex, tooShort, tooLong, byteCount, checksum, recordType };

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
