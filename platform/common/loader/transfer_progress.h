#pragma once
#include <string>

// What the loader says on standard error of the file going out, and when.
// Standard output is the screen's copy of the bytes and stays as it is;
// this only ever goes to standard error.
enum class ProgressForm {
    none,
    opening, // the screen shows the bytes: one line before the transfer
    inPlace, // standard error alone is a terminal: a line kept up to date
    tenths,  // --progress into a log: one line at each tenth
};

// Which form: `outputTerminal`, `errorsTerminal` whether standard output
// and standard error are terminals, `asked` whether --progress was given.
ProgressForm progressFormFor(bool outputTerminal, bool errorsTerminal, bool asked);

void setProgressAsked();
bool progressAsked();

class TransferProgress {
public:
    // `name` the file as messages show it, `total` its bytes as sent.
    void begin(ProgressForm form, const std::string& name, long total, long long nowNs);

    // `sent` bytes have gone at `nowNs`: what to write to standard error
    // now, "" for nothing.
    std::string sentSoFar(long sent, long long nowNs);

    // The transfer is over (all sent, or cut short): what ends the line.
    std::string ended();

    bool running() const { return form_ != ProgressForm::none && !ended_; }

private:
    std::string status(long sent) const;

    ProgressForm form_ = ProgressForm::none;
    std::string name_;
    long total_ = 0;
    long long lastShownNs_ = 0;
    int tenthsShown_ = 0;
    size_t shownLength_ = 0;
    bool ended_ = false;
};
