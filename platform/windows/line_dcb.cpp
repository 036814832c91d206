#include "platform/windows/line_dcb.h"

void applyLineParams(const LineParams& line, DCB& dcb)
{
    dcb.BaudRate = line.baud;
    dcb.ByteSize = (BYTE)line.dataBits;
    dcb.Parity = line.parity == 'O' ? ODDPARITY : line.parity == 'E' ? EVENPARITY : NOPARITY;
    // A UART sends 1.5 stop bits for "two" with 5-bit words, and Windows
    // takes no other value there.
    if (line.stopBits == 1)
        dcb.StopBits = ONESTOPBIT;
    else
        dcb.StopBits = line.dataBits == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    dcb.fBinary = TRUE;
    dcb.fParity = line.parity != 'N';
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE; // raised, as a PC's serial port leaves them
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
}

LineParams lineParamsOf(const DCB& dcb)
{
    LineParams line;
    line.baud = dcb.BaudRate;
    line.dataBits = dcb.ByteSize;
    line.parity = dcb.Parity == ODDPARITY ? 'O' : dcb.Parity == EVENPARITY ? 'E' : 'N';
    line.stopBits = dcb.StopBits == ONESTOPBIT ? 1 : 2;
    return line;
}
