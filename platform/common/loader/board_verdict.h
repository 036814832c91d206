#pragma once
#include <string>
#include <vector>

// What the board says after the transfer, against the texts the command line
// gave: the one expected (the loaded program's "PASS") and those that fail
// the run ("bad record"). Matched as bytes, case and all.

// `text` with its escapes (\r \n \t \\ \xHH) turned into bytes; false, with
// `why` saying which escape, when one is not among them.
bool unescapeText(const char* text, std::string& bytes, std::string& why);

// The texts given, as bytes.
void setExpectedText(const std::string& bytes);
void addFailText(const std::string& bytes);

class BoardVerdict {
public:
    enum class Heard { nothing, expected, failed };

    // Whether any text was given: only then is the board listened to.
    static bool anyGiven();

    // The next byte the board sent after the transfer: whether it completes
    // the expected text or one that fails.
    Heard byteCame(unsigned char byte);

    // However the run ended: the verdict failed (a failing text came, or the
    // expected one was given and did not).
    bool failed() const;

private:
    std::string recent_; // the last bytes, as many as the longest text
    bool expectedCame_ = false;
    bool failCame_ = false;
};
