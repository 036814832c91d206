#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace board {

// The value of one hex digit, either case; -1 for any other character.
int hexValue(char c);

// Text from the command line with \r \n \t \\ and \xHH escapes turned into
// bytes, so a banner can hold line ends and odd bytes. Nothing for a broken escape.
std::optional<std::string> unescape(std::string_view text);

// Pairs of hex digits ("3a3aff", spaces allowed between pairs) as raw bytes.
std::optional<std::string> bytesFromHex(std::string_view hex);

// Bytes shown to a person: printable ASCII as it is, the rest escaped.
std::string printable(std::string_view bytes);

// Received text echoed back on the line: printable, and ':' and '=' shown
// as '.', since either would read as a prompt at the far end.
std::string lineSafe(std::string_view bytes);

} // namespace board
