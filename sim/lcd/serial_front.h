#pragma once
#include <cstdint>

#include "sim/lcd/controller.h"

namespace lcd {

// The serial backpack in front of the controller: 0xFE says that the next
// byte is an instruction; every other byte is a character.
class SerialFront {
public:
    static constexpr std::uint8_t instructionPrefix = 0xFE;

    explicit SerialFront(Controller& controller) : controller_(controller) {}

    void receive(std::uint8_t byte);
    // True between a prefix and its instruction byte.
    bool awaitingInstruction() const { return prefixed_; }

private:
    Controller& controller_;
    bool prefixed_ = false;
};

} // namespace lcd
