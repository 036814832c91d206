/* One Intel HEX record, decoded as its characters arrive: by the line's end
   only the checks and the copy into memory are left, so the next record's
   first characters find the monitor listening. */
#ifndef RECORD_H
#define RECORD_H

enum {
    faultNone,
    faultStartCode,
    faultNotHex,
    faultTooShort,
    faultTooLong,
    faultByteCount,
    faultChecksum,
    faultRecordType,
    faultPastTop,
    faultUpperAddress,
    faultBelowProgram
};

enum {
    recordData = 0x00,
    recordEndOfFile = 0x01,
    recordExtendedSegment = 0x02,
    recordExtendedLinear = 0x04,
    recordStartLinear = 0x05
};

/* Program memory starts here; below it is the monitor itself. */
#define PROGRAM_START 0x2000

/* A line that starts with ':' (startCode: false) or with anything else
   where a record is due (startCode: true; it is a bad record whatever follows). */
void recordBegin(unsigned char startCode);
/* Each character after the start code. */
void recordChar(unsigned char c);
/* At the line's end: the fault, if any; a good record's data stored. The
   type is left in recordType, the data's length in recordLength. */
unsigned char recordEnd(void);

extern unsigned char recordType;
extern unsigned char recordLength;

/* A new load starts: the board's own 64 KB again, whatever the last
   load's extended addresses said. */
void recordNewLoad(void);

/* The word for a fault on the line ("checksum", ...). */
const char *faultName(unsigned char fault);

#endif
