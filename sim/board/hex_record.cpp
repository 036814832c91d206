#include "sim/board/hex_record.h"

#include "sim/board/byte_text.h"

namespace board {

namespace {

// ':' + count, address, type and checksum for 255 data bytes.
constexpr size_t longestRecord = 1 + 2 * (255 + 5);

HexRecord faulty(RecordFault fault)
{
    HexRecord record;
    record.fault = fault;
    return record;
}

} // namespace

HexRecord parseRecord(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty() || line[0] != ':')
        return faulty(RecordFault::startCode);
    std::string_view digits = line.substr(1);
    for (char c : digits)
        if (hexValue(c) < 0)
            return faulty(RecordFault::notHex);
    if (line.size() > longestRecord)
        return faulty(RecordFault::tooLong);
    if (digits.size() < 10)
        return faulty(RecordFault::tooShort);
    if (digits.size() % 2 != 0)
        return faulty(RecordFault::byteCount);

    std::vector<uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(uint8_t(hexValue(digits[i]) << 4 | hexValue(digits[i + 1])));

    size_t count = bytes[0];
    if (bytes.size() != count + 5)
        return faulty(RecordFault::byteCount);
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum = uint8_t(sum + b);
    if (sum != 0)
        return faulty(RecordFault::checksum);
    if (bytes[3] > recordStartLinear)
        return faulty(RecordFault::recordType);

    HexRecord record;
    record.address = uint16_t(bytes[1] << 8 | bytes[2]);
    record.type = bytes[3];
    record.data.assign(bytes.begin() + 4, bytes.begin() + 4 + long(count));
    if (record.type == recordData && record.address + count > 0x10000)
        return faulty(RecordFault::pastTop); // stored, it would wrap to 0000
    if (record.type == recordExtendedSegment || record.type == recordExtendedLinear) {
        if (count != 2)
            return faulty(RecordFault::byteCount);
        if (record.data[0] != 0 || record.data[1] != 0)
            return faulty(RecordFault::upperAddress); // the data after it is meant for beyond 64 KB
    }
    return record;
}

const char* faultName(RecordFault fault)
{
    switch (fault) {
    case RecordFault::none: return "ok";
    case RecordFault::startCode: return "start code";
    case RecordFault::notHex: return "not hex";
    case RecordFault::tooShort: return "too short";
    case RecordFault::tooLong: return "too long";
    case RecordFault::byteCount: return "byte count";
    case RecordFault::checksum: return "checksum";
    case RecordFault::recordType: return "record type";
    case RecordFault::pastTop: return "past FFFF";
    case RecordFault::upperAddress: return "upper address";
    }
    return "?";
}

} // namespace board
