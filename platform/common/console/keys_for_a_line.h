#pragma once

// The keys a terminal or console turns into signals (Ctrl-C; on a terminal
// Ctrl-\ and Ctrl-Z too), while the program reads keys. A PC's keyboard
// gives them as keys: a program that sends each key it reads to a line (a
// display's text mode) must get them as such, and any other program still
// ends, or stops, by them.
//
// While the program waits for a key they come as keys. One that the
// program then sends on a line was a key for the far end, and they keep
// coming as keys while every key read goes out so; one that is not sent
// before the program takes another step (shows something, reads or tests
// for a key again, ends) acts as the signal it stands for, and they are
// signals again. What a signal is and how a key is made one is the
// backend's (`Host`).
class KeysForALine {
public:
    class Host {
    public:
        // The signal keys come as plain key codes (true) or as signals.
        virtual void keysArePlainCodes(bool plain) = 0;
        // What signal `code` stands for, as the backend counts them; 0: none.
        virtual int signalOf(int code) = 0;
        // That signal, acted on as if the key had made it.
        virtual void actAsSignal(int signal) = 0;

    protected:
        ~Host() = default;
    };

    explicit KeysForALine(Host& host) : host_(host) {}

    // getch is about to wait for a key.
    void reading();
    // getch hands the program `code`.
    void taken(int code);
    // A byte went out on a line.
    void byteSent(unsigned char byte);
    // The program takes another step (shows something, tests for a key).
    void otherStep();

private:
    void settle();

    Host& host_;
    int lastKey_ = -1;  // taken and not yet seen to go out, or -1
    int heldSignal_ = 0; // the signal that key stands for, or 0
    bool plain_ = false;
    bool endHooked_ = false;
};
