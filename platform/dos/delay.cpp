// Millisecond waits timed by polling channel 0 of the interval timer, which
// the BIOS leaves running in mode 3 with the full count of 65536: its counter
// falls by two per timer clock (1 193 182 Hz) and wraps every 65536 steps.
// Should a BIOS use mode 2 instead (one step per clock), waits only get longer.
#include "console/console.h"
#include "platform/pc.h"

static const unsigned short timerCounter0 = 0x40;
static const unsigned short timerControl = 0x43;
static const unsigned char latchCounter0 = 0x00;

static unsigned short readCounter0()
{
    portOut(timerControl, latchCounter0);
    unsigned char low = portIn(timerCounter0);
    unsigned char high = portIn(timerCounter0);
    return (unsigned short)(high << 8 | low);
}

void delay(unsigned int ms)
{
    // 2386.364 counter steps per millisecond; 32-bit arithmetic only.
    unsigned long steps = ms * 2386UL + ms * 364UL / 1000;
    unsigned long passed = 0;
    unsigned short last = readCounter0();
    while (passed < steps) {
        unsigned short now = readCounter0();
        passed += (unsigned short)(last - now);
        last = now;
    }
}
