#pragma once
// The serial port layer: port discovery through the BIOS table, line setup
// through the BIOS, and polled single-byte transfer through the UART.

extern unsigned short Ports[4]; // I/O base per port index, 0 = no port
extern int PortAnz;             // ports found by init

void init();
void initBaud(int COM, unsigned char b);
int readReady(int COM);
int writeReady(int COM);
unsigned char serRead(int COM);
unsigned char serWrite(unsigned char b, int COM);
