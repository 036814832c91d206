#pragma once
#include <string>

namespace harness {

// A pty pair the test owns. Both ends stay open for the test's lifetime,
// so the far end of a line never hangs up behind the program's back.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return master_; }
    int slave() const { return slave_; }
    const std::string& path() const { return path_; }

    // No line editing, echo or output processing on the slave side.
    void makeRaw();
    // Closes the master: the slave side sees a hang-up.
    void closeMaster();
    // Writes to the master: what the slave side reads next.
    void send(const std::string& bytes);

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

// Reads whatever `fd` has within `timeoutMs`; appends to `out`. Returns false
// once the fd has ended (EOF or EIO).
bool readAvailable(int fd, std::string& out, int timeoutMs);

long long monotonicUs();

} // namespace harness
