// The hex file through DOS handles, read the way DOS text mode reads it.
// Only one file is open at a time, so its state is a single static record.
#include <stdio.h>

#include "platform/dos/dos_call.h"
#include "platform/textfile.h"

struct TextFile {
    unsigned short handle;
    bool open;
    bool ended;
    bool failed;
    unsigned short next, filled;
    unsigned char block[128];
};

static TextFile theFile;

static const unsigned char carriageReturn = 0x0D;
static const unsigned char endOfFile = 0x1A;

TextFile* textOpen(const char* dosPath)
{
    if (theFile.open)
        return 0;
    DosRegisters r = {0x3D00, 0, 0, dosOffset(dosPath)}; // AH = 3Dh: open, AL = 0: read
    if (!dosCall(r))
        return 0;
    theFile.handle = r.ax;
    theFile.open = true;
    theFile.ended = false;
    theFile.failed = false;
    theFile.next = theFile.filled = 0;
    return &theFile;
}

static bool refill(TextFile& file)
{
    DosRegisters r = {0x3F00, file.handle, sizeof file.block, dosOffset(file.block)}; // AH = 3Fh: read
    if (!dosCall(r)) {
        file.failed = true;
        return false;
    }
    if (r.ax == 0)
        return false;
    file.next = 0;
    file.filled = r.ax;
    return true;
}

int textGetc(TextFile* file)
{
    while (!file->ended) {
        if (file->next == file->filled && !refill(*file))
            break;
        unsigned char c = file->block[file->next++];
        if (c == endOfFile)
            break;
        if (c != carriageReturn)
            return c;
    }
    file->ended = true;
    return EOF;
}

int textFailed(TextFile* file)
{
    return file->failed;
}

void textClose(TextFile* file)
{
    DosRegisters r = {0x3E00, file->handle, 0, 0}; // AH = 3Eh: close
    dosCall(r);
    file->open = false;
}
