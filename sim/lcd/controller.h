#pragma once
#include <array>
#include <cstdint>

#include "sim/lcd/geometry.h"

namespace lcd {

// The character display's controller as its datasheet describes it: 80 bytes
// of display data RAM, 64 bytes of character generator RAM (eight custom 5x8
// characters), one address counter shared by both, and the instruction set.
// Timing (the busy flag) is not modelled: the line is far slower.
class Controller {
public:
    explicit Controller(Geometry geometry = Geometry{});

    void instruction(std::uint8_t code);
    // A data byte: a character at the address counter, or a pattern row in
    // CGRAM after a "set CGRAM address".
    void write(std::uint8_t data);

    const Geometry& geometry() const { return geometry_; }
    std::uint8_t addressCounter() const { return address_; }
    bool inCgram() const { return cgramMode_; }

    bool displayOn() const { return displayOn_; }
    bool cursorOn() const { return cursorOn_; }
    bool blinkOn() const { return blinkOn_; }
    bool increment() const { return increment_; }
    bool entryShift() const { return entryShift_; }
    // How far the content has moved left, 0 .. line length - 1: column 0 of
    // the first row shows DDRAM offset `shift()`.
    int shift() const { return shift_; }

    std::uint8_t ddram(std::uint8_t address) const;
    const std::array<std::uint8_t, 64>& cgram() const { return cgram_; }

private:
    void clearDisplay();
    void returnHome();
    void entryModeSet(std::uint8_t code);
    void displayControl(std::uint8_t code);
    void cursorOrDisplayShift(std::uint8_t code);
    void setCgramAddress(std::uint8_t code);
    void setDdramAddress(std::uint8_t code);

    void stepAddress(bool up);
    void shiftDisplay(bool left);

    Geometry geometry_;
    std::array<std::uint8_t, 128> ddram_; // indexed by address; holes stay unused
    std::array<std::uint8_t, 64> cgram_{};
    std::uint8_t address_ = 0;
    bool cgramMode_ = false;
    bool displayOn_ = true;
    bool cursorOn_ = false;
    bool blinkOn_ = false;
    bool increment_ = true;
    bool entryShift_ = false;
    int shift_ = 0;
};

} // namespace lcd
