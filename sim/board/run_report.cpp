/*
 * Builds the text for a run: a header, up to eight rows of hex, a count of the bytes left out,
 * then a summary of the whole block. An address with nothing loaded gets a short notice instead;
 * both paths finish with runEndLine.
 */
#include "sim/board/run_report.h"

#include <cstdio>

namespace board {

const char* const runEndLine = "end of run\r\n";

namespace {

constexpr size_t bytesPerRow = 16;
constexpr size_t rowsShown = 8;

std::string dumpRow(const MemoryImage& memory, unsigned address, size_t count)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X ", address);
    std::string row = buf;
    std::string text;
    for (size_t i = 0; i < bytesPerRow; ++i) {
        if (i < count) {
            uint8_t b = memory.at(uint16_t(address + i));
            std::snprintf(buf, sizeof buf, " %02X", b);
            row += buf;
            // Besides unprintable bytes, ':' and '=' turn into dots, so the text column never
            // holds either one.
            text += (b >= 0x20 && b < 0x7F && b != ':' && b != '=') ? char(b) : '.';
        } else {
            // Blanks as wide as one hex byte keep the text column aligned in a short last row.
            row += "   ";
        }
    }
    return row + "  |" + text + "|\r\n";
}

} // namespace

std::string runReport(const MemoryImage& memory, uint16_t address)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "run %04X\r\n", address);
    std::string out = buf;

    size_t length = memory.blockLength(address);
    if (length == 0) {
        std::snprintf(buf, sizeof buf, "nothing loaded at %04X\r\n", address);
        return out + buf + runEndLine;
    }
    size_t shown = 0;
    for (size_t row = 0; row < rowsShown && shown < length; ++row) {
        size_t count = length - shown < bytesPerRow ? length - shown : bytesPerRow;
        out += dumpRow(memory, unsigned(address + shown), count);
        shown += count;
    }
    // A block of 200 bytes fills eight rows with 128 of them and reports 72 more.
    if (shown < length) {
        std::snprintf(buf, sizeof buf, "... %zu more bytes\r\n", length - shown);
        out += buf;
    }
    // The sum takes in the bytes the dump left out and is printed modulo 65536.
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += memory.at(uint16_t(address + i));
    std::snprintf(buf, sizeof buf, "%zu bytes at %04X-%04X, sum %04X\r\n", length, address,
        unsigned(address + length - 1), sum & 0xFFFF);
    return out + buf + runEndLine;
}

} // namespace board
