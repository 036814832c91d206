#include "platform/pc.h"

unsigned char portIn(unsigned short address)
{
    unsigned char value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(address));
    return value;
}

// A program that keeps testing a missing port runs on, as on any PC.
void absentPortTested()
{
}

void portOut(unsigned short address, unsigned char value)
{
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(address));
}
