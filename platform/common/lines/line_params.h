#pragma once

// A BIOS line parameter byte, decoded: bits 7-5 speed, 4-3 parity,
// 2 stop bits, 1-0 word length.
struct LineParams {
    unsigned baud;
    int dataBits; // 5..8
    char parity;  // 'N', 'O' or 'E'
    int stopBits; // 1 or 2
};

LineParams decodeLineParams(unsigned char b);

// How long one character occupies the line, in bit times: start bit,
// data bits, parity bit and stop bits.
unsigned bitsPerCharacter(const LineParams& line);

// Nanoseconds one character occupies the line.
long long characterTimeNs(const LineParams& line);

// The line's own model of its output, which the transmitter-empty bit
// follows when a device cannot report its own: a byte handed on at `nowNs`
// goes out once the line is free (`busyUntilNs`, the end of the one before)
// and occupies it for its character time. Returns the new end.
long long lineBusyAfterByteNs(const LineParams& line, long long busyUntilNs, long long nowNs);
