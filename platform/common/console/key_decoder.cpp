#include "platform/common/console/key_decoder.h"

#include <string.h>

#include "platform/common/console/key_sequences.h"

namespace {

const unsigned char esc = 27;
// A terminal sends a key's whole sequence at once; an Esc that nothing
// follows within this time is the Esc key.
const long long escDecisionNs = 30 * 1000000LL;

} // namespace

void KeyDecoder::add(unsigned char byte, long long atNs)
{
    if (rawLength_ == 0)
        rawEscSinceNs_ = atNs;
    raw_[rawLength_++] = byte;
}

int KeyDecoder::takeKey()
{
    int code = keys_[keyHead_];
    keyHead_ = (keyHead_ + 1) % keySize;
    keyCount_--;
    return code;
}

long long KeyDecoder::decisionNs() const
{
    return rawLength_ > 0 && raw_[0] == esc ? rawEscSinceNs_ + escDecisionNs : -1;
}

void KeyDecoder::pushKey(int code)
{
    if (keyCount_ < keySize) {
        keys_[(keyHead_ + keyCount_) % keySize] = code;
        keyCount_++;
    }
}

void KeyDecoder::dropRaw(int n, long long nowNs)
{
    memmove(raw_, raw_ + n, rawLength_ - n);
    rawLength_ -= n;
    rawEscSinceNs_ = nowNs;
}

void KeyDecoder::decode(long long nowNs, bool ended)
{
    while (rawLength_ > 0 && keyCount_ < keySize - 2) {
        unsigned char b = raw_[0];
        if (b != esc) {
            pushKey(b == 0x7F ? 8 : b); // DOS knows Backspace as 8
            dropRaw(1, nowNs);
            continue;
        }
        if (rawLength_ == 1) {
            if (!ended && nowNs - rawEscSinceNs_ < escDecisionNs)
                return; // wait: it may be the start of a sequence
            pushKey(esc);
            dropRaw(1, nowNs);
            continue;
        }
        if (raw_[1] != '[' && raw_[1] != 'O') {
            pushKey(esc); // Esc, then another key
            dropRaw(1, nowNs);
            continue;
        }
        unsigned char scan;
        int length = matchKeySequence(raw_, rawLength_, &scan);
        if (length == 0) {
            if (!ended && nowNs - rawEscSinceNs_ < escDecisionNs)
                return;
            length = rawLength_; // a cut-off sequence: not a key
        } else if (scan) {
            pushKey(0);
            pushKey(scan);
        }
        dropRaw(length, nowNs);
    }
}
