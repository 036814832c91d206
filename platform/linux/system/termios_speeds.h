#pragma once
#include <termios.h>

// The line speeds termios has a constant for, baud and constant side by
// side: the one table the tty lines, the simulated peers and the tests
// translate speeds by.
struct TermiosSpeed {
    unsigned baud;
    speed_t speed;
};

inline constexpr TermiosSpeed termiosSpeeds[] = {{50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150},
    {200, B200}, {300, B300}, {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};

// B0 for a speed without a constant.
inline speed_t termiosSpeed(unsigned baud)
{
    for (const TermiosSpeed& s : termiosSpeeds)
        if (s.baud == baud)
            return s.speed;
    return B0;
}

// 0 for a constant not in the table.
inline unsigned termiosBaud(speed_t speed)
{
    for (const TermiosSpeed& s : termiosSpeeds)
        if (s.speed == speed)
            return s.baud;
    return 0;
}
