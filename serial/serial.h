#pragma once
// The serial port layer: finds the ports in the BIOS table, sets a line up
// with the BIOS call, and moves single bytes by polling the UART registers.

extern unsigned short Ports[4]; // I/O base per port index, 0 = no port
extern int PortAnz;             // ports found by init

void init();
void initBaud(int COM, unsigned char b);
int readReady(int COM);
int writeReady(int COM);
unsigned char serRead(int COM);
unsigned char serWrite(unsigned char b, int COM);
