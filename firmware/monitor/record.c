#include "record.h"

/* ':' and the digits of count, address, type, 255 data bytes and the checksum. */
#define LONGEST_DIGITS (2 * (255 + 5))
/* A line longer than this (start code and all) is too long whatever it holds. */
#define LONGEST_LINE 1024

unsigned char recordType;
unsigned char recordLength;

static unsigned int digits;     /* hex digits so far */
static unsigned int characters; /* all characters after the line's first so far */
static unsigned char notHex;
static unsigned char badStart;
static unsigned char high;      /* the first digit of a pair */
static unsigned char sum;
static unsigned int address;
/* Since an extended address other than 0: the data records are meant for
   memory above 64 KB, which the board does not have. */
static unsigned char aboveMemory;
/* Data and checksum, held until the checksum says they may be stored. */
static __xdata unsigned char held[256];

static signed char hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c |= 0x20;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void recordBegin(unsigned char startCode)
{
    badStart = startCode;
    digits = 0;
    characters = 0;
    notHex = 0;
    sum = 0;
    recordLength = 0;
    recordType = 0;
    address = 0;
}

void recordChar(unsigned char c)
{
    signed char v;
    unsigned int index;
    unsigned char b;

    if (characters < LONGEST_LINE)
        ++characters;
    if (badStart || notHex)
        return;
    v = hexValue(c);
    if (v < 0) {
        notHex = 1;
        return;
    }
    if (digits > LONGEST_DIGITS)
        return; /* too long already: nothing more to take */
    ++digits;
    if (digits & 1) {
        high = v;
        return;
    }
    b = high << 4 | v;
    sum += b;
    index = digits / 2 - 1;
    switch (index) {
    case 0: recordLength = b; break;
    case 1: address = (unsigned int)b << 8; break;
    case 2: address |= b; break;
    case 3: recordType = b; break;
    default: held[(index - 4) & 0xFF] = b; break;
    }
}

static unsigned char check(void)
{
    if (characters >= LONGEST_LINE)
        return faultTooLong; /* whatever it holds, as boardsim has it */
    if (badStart)
        return faultStartCode;
    if (notHex)
        return faultNotHex;
    if (digits > LONGEST_DIGITS)
        return faultTooLong;
    if (digits < 10)
        return faultTooShort;
    if (digits & 1)
        return faultByteCount;
    if (digits / 2 != (unsigned int)recordLength + 5)
        return faultByteCount;
    if (sum != 0)
        return faultChecksum;
    if (recordType > recordStartLinear)
        return faultRecordType;
    if (recordType == recordData && recordLength != 0 && address + recordLength - 1 < address)
        return faultPastTop; /* stored, it would wrap to 0000 */
    if (recordType == recordExtendedSegment || recordType == recordExtendedLinear) {
        if (recordLength != 2)
            return faultByteCount;
        if (held[0] != 0 || held[1] != 0) {
            aboveMemory = 1;
            return faultUpperAddress;
        }
        aboveMemory = 0; /* back to the board's own 64 KB */
    }
    if (recordType == recordData && aboveMemory)
        return faultUpperAddress;
    if (recordType == recordData && recordLength != 0 && address < PROGRAM_START)
        return faultBelowProgram; /* the monitor's own memory */
    return faultNone;
}

unsigned char recordEnd(void)
{
    unsigned char fault = check();
    unsigned char i;
    /* Code memory from PROGRAM_START up is the external RAM: written with
       MOVX, run from as code. */
    __xdata unsigned char *to = (__xdata unsigned char *)address;

    if (fault == faultNone && recordType == recordData)
        for (i = 0; i != recordLength; ++i)
            to[i] = held[i];
    return fault;
}

/* A new load: the memory is the board's own 64 KB again. */
void recordNewLoad(void)
{
    aboveMemory = 0;
}

const char *faultName(unsigned char fault)
{
    switch (fault) {
    case faultStartCode: return "start code";
    case faultNotHex: return "not hex";
    case faultTooShort: return "too short";
    case faultTooLong: return "too long";
    case faultByteCount: return "byte count";
    case faultChecksum: return "checksum";
    case faultRecordType: return "record type";
    case faultPastTop: return "past FFFF";
    case faultUpperAddress: return "upper address";
    case faultBelowProgram: return "below 2000";
    }
    return "ok";
}
