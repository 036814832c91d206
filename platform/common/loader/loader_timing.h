#pragma once

// The loader's two waits for the board, timed: when the wait in progress
// has run out of its bound, and when a prompt wait that hears nothing
// should say what it waits for. The time comes in as a parameter (ns on
// one monotonic clock); what is said, and the sleep until the next look,
// are the backend's.
class LoaderTiming {
public:
    enum class Due {
        nothing,        // keep waiting
        promptRanOut,   // no prompt within the bound: nothing is sent
        terminalRanOut, // the board quiet for the bound: the terminal step ends
        notice,         // the prompt wait has heard nothing for a while: say so, once
    };

    // `notice`: whether a prompt wait that hears nothing is to be told.
    void promptWaitBegins(long long nowNs, bool notice);
    void terminalStepBegins(long long nowNs);
    void boardByteCame(long long nowNs);

    // Whether one of the two waits is in progress, and which.
    bool waiting() const { return step_ != Step::other; }
    bool inPromptWait() const { return step_ == Step::prompt; }
    bool inTerminalStep() const { return step_ == Step::terminal; }

    // What the wait in progress has come to at `nowNs`, `boundMs` its bound
    // (-1 for none). `wakeNs` is when to look again, -1 for no need.
    Due check(long long nowNs, long long boundMs, long long& wakeNs);

private:
    enum class Step { other, prompt, terminal };
    void begin(Step step, long long nowNs);

    Step step_ = Step::other;
    long long stepStartNs_ = 0;
    long long lastByteNs_ = 0;
    bool noticePending_ = false;
    // The prompt wait ran out: nothing went out, so the terminal step has no
    // load to wait on and its bound counts from its start, even if the board
    // keeps talking (a board at another speed sends garbage without end).
    bool promptRanOut_ = false;
};
