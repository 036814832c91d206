#pragma once
#include <string>

// A pty pair the benchmark owns: the program under test gets the slave
// (as its serial line or its terminal), the benchmark plays the far end.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int master() const { return master_; }
    int slave() const { return slave_; }
    const std::string& path() const { return path_; }

    // A serial line: no line discipline or output processing, 9600 8N1.
    void makeLine();
    void writeAll(const std::string& bytes);

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

long long nowUs();
