// Standard output and error through DOS handles 1 and 2, in text mode.
#include <stdio.h>

#include "platform/dos/dos_call.h"
#include "platform/dos/dos_stream.h"

static const unsigned short blockSize = 512;
static char stdoutBlock[blockSize];

static DosStream stdoutStream = {1, -1, 0, stdoutBlock};
static DosStream stderrStream = {2, 0, 0, 0};

FILE* const stdout = &stdoutStream;
FILE* const stderr = &stderrStream;

static void writeHandle(unsigned short handle, const char* data, unsigned short n)
{
    DosRegisters r = {0x4000, handle, n, dosOffset(data)}; // AH = 40h: write
    dosCall(r);
}

// Unbuffered when the handle is the console: IOCTL get device information
// reports a character device (bit 7) that is the console output (bit 1).
static bool isConsole(unsigned short handle)
{
    DosRegisters r = {0x4400, handle, 0, 0};
    if (!dosCall(r))
        return false;
    return (r.dx & 0x80) && (r.dx & 0x02);
}

void flushStream(DosStream& stream)
{
    if (stream.filled == 0)
        return;
    writeHandle(stream.handle, stream.buffer, stream.filled);
    stream.filled = 0;
}

static void putByte(DosStream& stream, char c)
{
    if (stream.buffered < 0)
        stream.buffered = !isConsole(stream.handle);
    if (!stream.buffered) {
        writeHandle(stream.handle, &c, 1);
        return;
    }
    stream.buffer[stream.filled++] = c;
    if (stream.filled == blockSize)
        flushStream(stream);
}

int fputc(int c, FILE* stream)
{
    if (c == '\n')
        putByte(*stream, '\r');
    putByte(*stream, (char)c);
    return (unsigned char)c;
}

int fputs(const char* s, FILE* stream)
{
    while (*s)
        fputc(*s++, stream);
    return 0;
}

int putchar(int c)
{
    return fputc(c, stdout);
}

int puts(const char* s)
{
    fputs(s, stdout);
    return fputc('\n', stdout);
}

int fflush(FILE* stream)
{
    flushStream(*stream);
    return 0;
}
