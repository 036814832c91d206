#pragma once
#include <string>

#include "sim/common/byte_log.h"

// Port 1's eight pins as a row of lamps in the board's own terminal, lit for
// a pin at 1 (P1.7 on the left), redrawn when they change but at most 20
// times a second; each change goes into the byte log as a remark,
// "# P1 <usec> <hex>", at the time the CPU made it. The line's bytes are
// not touched.
class PortLamps {
public:
    // `terminal`: the board has a terminal of its own (standard output).
    PortLamps(sim::ByteLog& log, bool terminal) : log_(log), terminal_(terminal) {}

    // From now on the row is drawn (after what the board says at its start).
    void startDrawing();
    // The pins as the CPU left them at `atUs` (monotonic); `nowUs` for the redraw.
    void seen(unsigned char pins, long long atUs, long long nowUs);
    // When a redraw held back is due; -1 when none is.
    long long redrawDueUs() const { return pending_ ? drawnAtUs_ + redrawGapUs : -1; }
    void redrawIfDue(long long nowUs);
    // The line left to the board's messages.
    ~PortLamps();

private:
    static constexpr long long redrawGapUs = 50000;
    void draw(long long nowUs);

    sim::ByteLog& log_;
    bool terminal_;
    bool draw_ = false;
    unsigned char pins_ = 0xFF; // as after a reset
    bool pending_ = false;
    bool drawn_ = false;
    long long drawnAtUs_ = -redrawGapUs;
};
