/* The serial port: 8N1 at BAUD, polled. */
#ifndef UART_H
#define UART_H

void uartInit(void);
/* The serial interrupt's handler: its vector must be in the file with main(). */
void uartWake(void) __interrupt(4) __naked;
unsigned char uartGet(void);
void uartPut(unsigned char c);
void uartText(const char *text);
/* A number in decimal. */
void uartNumber(unsigned long n);
/* Until the last byte has left the shift register. */
void uartFlush(void);

#endif
