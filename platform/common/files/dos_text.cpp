#include "platform/common/files/dos_text.h"

#include <stdio.h>

namespace {

const unsigned char dosEndOfFile = 0x1A;
bool allCut = false;

} // namespace

int DosText::next(Source& source)
{
    for (;;) {
        if (allCut && !ended_)
            ended_ = failed_ = true;
        if (ended_)
            return EOF;
        if (position_ == length_) {
            long n = source.read(buffer_, sizeof buffer_);
            if (n < 0)
                failed_ = true;
            if (n <= 0) {
                ended_ = true;
                return EOF;
            }
            length_ = n;
            position_ = 0;
        }
        unsigned char c = buffer_[position_++];
        if (c == '\r')
            continue;
        if (c == dosEndOfFile) {
            ended_ = true;
            return EOF;
        }
        gaveAByte_ = true;
        return c;
    }
}

void DosText::cutAll()
{
    allCut = true;
}
