// boardsim's Intel HEX record parser: any line parses to a record or a
// fault, and a record it takes says no more than the line held.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string_view>

#include "sim/board/hex_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    board::HexRecord record = board::parseRecord(std::string_view((const char*)bytes, size));
    if (record.fault == board::RecordFault::none) {
        // ':' and two hex digits for each byte of count, address, type, data and checksum
        if (size < 11 + 2 * record.data.size())
            abort();
        if (record.type == board::recordData && record.address + record.data.size() > 0x10000)
            abort();
    }
    if (!board::faultName(record.fault))
        abort();
    return 0;
}
