#include "sim/cpu/port_lamps.h"

#include <cstdio>
#include <unistd.h>

#include "sim/common/write_all.h"

void PortLamps::startDrawing()
{
    draw_ = terminal_;
    pending_ = true;
}

void PortLamps::seen(unsigned char pins, long long atUs, long long nowUs)
{
    if (pins == pins_ && drawn_)
        return;
    if (pins != pins_) {
        char remark[40];
        std::snprintf(remark, sizeof remark, "P1 %lld %02x", atUs, pins);
        log_.remark(remark);
        pins_ = pins;
    }
    pending_ = true;
    redrawIfDue(nowUs);
}

void PortLamps::redrawIfDue(long long nowUs)
{
    if (pending_ && nowUs - drawnAtUs_ >= redrawGapUs)
        draw(nowUs);
}

void PortLamps::draw(long long nowUs)
{
    pending_ = false;
    drawnAtUs_ = nowUs;
    if (!draw_)
        return;
    drawn_ = true;
    std::string row = "\rP1  ";
    for (int bit = 7; bit >= 0; --bit)
        row += (pins_ >> bit & 1) ? "# " : ". ";
    char hex[8];
    std::snprintf(hex, sizeof hex, " %02X", pins_);
    row += hex;
    // What was left of a longer line goes; the cursor goes back to the start,
    // so that a message of the board's writes over the row, not after it.
    row += "\033[K\r";
    sim::writeAll(STDOUT_FILENO, row);
}

PortLamps::~PortLamps()
{
    if (drawn_)
        sim::writeAll(STDOUT_FILENO, "\n");
}
