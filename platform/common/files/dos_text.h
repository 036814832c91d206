#pragma once

// A file's bytes as DOS text mode reads them: every carriage return is
// dropped and a 0x1A byte ends the file. The reading itself is the
// backend's, a buffer at a time.
class DosText {
public:
    class Source {
    public:
        // Up to `size` bytes of the file into `into`: how many came, 0 at its
        // end, -1 when the read failed (the backend has said why).
        virtual long read(unsigned char* into, unsigned long size) = 0;

    protected:
        ~Source() = default;
    };

    // The next character (0..255), or EOF once the file has ended.
    int next(Source& source);

    // A read failed: the file ended early, the rest of it never read.
    bool failed() const { return failed_; }
    // Read to its end, which a failed read is not, and not empty.
    bool readWhole() const { return ended_ && !failed_ && gaveAByte_; }

    // From now on every file ends at its next character, as if its read
    // failed: the program's time is up.
    static void cutAll();

private:
    unsigned char buffer_[4096];
    long length_ = 0;
    long position_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool gaveAByte_ = false;
};
