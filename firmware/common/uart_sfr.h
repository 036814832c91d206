/* The 8051 registers the serial port needs, at their addresses. */
#ifndef UART_SFR_H
#define UART_SFR_H

__sfr __at(0x87) PCON;
__sfr __at(0x89) TMOD;
__sfr __at(0x8D) TH1;
__sfr __at(0x8B) TL1;
__sfr __at(0x98) SCON;
__sfr __at(0x99) SBUF;
__sbit __at(0x8E) TR1;
__sbit __at(0x98) RI;
__sbit __at(0x99) TI;
__sbit __at(0xAF) EA;
__sbit __at(0xAC) ES;

#define PCON_IDL 0x01 /* idle mode: the CPU waits for an interrupt */

/* Timer 1 in auto-reload mode gives the baud rate: a crystal of
   11.0592 MHz divides evenly into the usual rates. */
#ifndef XTAL_HZ
#define XTAL_HZ 11059200UL
#endif
#ifndef BAUD
#define BAUD 9600UL
#endif
#define TH1_RELOAD ((unsigned char)(256 - XTAL_HZ / 384 / BAUD))

#endif
