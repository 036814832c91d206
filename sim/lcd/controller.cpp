#include "sim/lcd/controller.h"

#include "sim/lcd/ddram_address.h"

namespace lcd {

// Power-on state of a module that has been through its initialisation: an
// empty screen that is switched on (the usual start-up sequence leaves it
// there), no cursor, writing to the right.
Controller::Controller(Geometry geometry) : geometry_(geometry)
{
    ddram_.fill(' ');
}

void Controller::instruction(std::uint8_t code)
{
    if (code & 0x80)
        setDdramAddress(code);
    else if (code & 0x40)
        setCgramAddress(code);
    else if (code & 0x20)
        return; // function set: interface width, lines and font follow the module
    else if (code & 0x10)
        cursorOrDisplayShift(code);
    else if (code & 0x08)
        displayControl(code);
    else if (code & 0x04)
        entryModeSet(code);
    else if (code & 0x02)
        returnHome();
    else if (code & 0x01)
        clearDisplay();
    // 0x00 is no instruction.
}

void Controller::write(std::uint8_t data)
{
    if (cgramMode_) {
        cgram_[address_ & 0x3F] = data & 0x1F; // five dots a row
        address_ = static_cast<std::uint8_t>((address_ + (increment_ ? 1 : -1)) & 0x3F);
        return; // CGRAM writes never shift the display
    }
    ddram_[address_] = data;
    stepAddress(increment_);
    if (entryShift_)
        shiftDisplay(increment_);
}

std::uint8_t Controller::ddram(std::uint8_t address) const
{
    return ddram_[validAddress(address, geometry_)];
}

void Controller::clearDisplay()
{
    ddram_.fill(' ');
    address_ = 0;
    cgramMode_ = false;
    increment_ = true; // the entry mode's shift bit stays as it was
    shift_ = 0;
}

void Controller::returnHome()
{
    address_ = 0;
    cgramMode_ = false;
    shift_ = 0;
}

void Controller::entryModeSet(std::uint8_t code)
{
    increment_ = code & 0x02;
    entryShift_ = code & 0x01;
}

void Controller::displayControl(std::uint8_t code)
{
    displayOn_ = code & 0x04;
    cursorOn_ = code & 0x02;
    blinkOn_ = code & 0x01;
}

void Controller::cursorOrDisplayShift(std::uint8_t code)
{
    bool right = code & 0x04;
    if (code & 0x08)
        shiftDisplay(!right);
    else if (cgramMode_)
        address_ = static_cast<std::uint8_t>((address_ + (right ? 1 : -1)) & 0x3F);
    else
        stepAddress(right);
}

void Controller::setCgramAddress(std::uint8_t code)
{
    address_ = code & 0x3F;
    cgramMode_ = true;
}

void Controller::setDdramAddress(std::uint8_t code)
{
    address_ = validAddress(code & 0x7F, geometry_);
    cgramMode_ = false;
}

void Controller::stepAddress(bool up)
{
    address_ = up ? nextAddress(address_, geometry_) : previousAddress(address_, geometry_);
}

// Both lines move together, each round on itself: the second line never
// moves into the first.
void Controller::shiftDisplay(bool left)
{
    int length = geometry_.lineLength();
    shift_ = (shift_ + (left ? 1 : length - 1)) % length;
}

} // namespace lcd
