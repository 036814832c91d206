#include "sim/lcd/serial_front.h"

namespace lcd {

void SerialFront::receive(std::uint8_t byte)
{
    if (prefixed_) {
        prefixed_ = false;
        controller_.instruction(byte); // a second 0xFE too: set DDRAM address 0x7E
    } else if (byte == instructionPrefix) {
        prefixed_ = true;
    } else {
        controller_.write(byte);
    }
}

} // namespace lcd
