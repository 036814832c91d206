#pragma once

// The bytes a terminal's keyboard sends, as the key codes a DOS program
// reads: Backspace as 8, cursor and function keys as 0 and the scan code,
// and Esc told from the start of a key's sequence by time alone (the
// terminal sends a whole sequence at once). Times are the caller's
// monotonic clock in ns.
class KeyDecoder {
public:
    // Room for one more byte: at most one key's sequence is held undecoded.
    bool roomForByte() const { return rawLength_ < rawSize; }
    // A byte that arrived at `atNs`.
    void add(unsigned char byte, long long atNs);
    // Decodes what has come; `ended`: no byte can follow, so nothing waits
    // for one.
    void decode(long long nowNs, bool ended);

    bool holdsBytes() const { return rawLength_ > 0; }
    bool hasKey() const { return keyCount_ > 0; }
    // The next key code; only when hasKey().
    int takeKey();

    // When a lone Esc turns from "maybe a key's sequence" into the Esc key;
    // -1 when nothing is undecided.
    long long decisionNs() const;

private:
    static const int rawSize = 32;
    static const int keySize = 64;

    void pushKey(int code);
    void dropRaw(int n, long long nowNs);

    unsigned char raw_[rawSize] = {}; // bytes not yet decoded
    int rawLength_ = 0;
    long long rawEscSinceNs_ = 0;
    int keys_[keySize] = {}; // decoded key codes
    int keyHead_ = 0, keyCount_ = 0;
};
