#pragma once
// What a PC gives the serial layer below it: the BIOS port table, the BIOS
// serial initialise service and the I/O bus. Each target supplies these.

// The 16-bit word at 0040:0000 + 2*index: base address of that serial port, 0 = none.
unsigned short biosComBase(int index);

// INT 14h, AH=00h: set port number `port` to the line parameter byte `param`.
// The BIOS status is not returned: no caller looks at it.
void biosComInit(int port, unsigned char param);

// The serial layer tested a port the BIOS table does not have (base 0):
// nothing is read from the bus for it. A target whose waits can sleep uses
// this to let a caller that keeps testing such a port sleep until a key or
// a signal; on a PC it does nothing.
void absentPortTested();

// One read or write of an I/O port.
unsigned char portIn(unsigned short address);
void portOut(unsigned short address, unsigned char value);
