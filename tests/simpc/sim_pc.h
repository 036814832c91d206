#pragma once
// A scriptable PC under the platform seam, so serial layer and programs can
// run inside the test process. A test scripts what the PC will do (port
// table, line status, received bytes, keys, the hex file), runs the code and
// then reads back everything the code did, in order, on one timeline.

#include <deque>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace simpc {

// Thrown when the program would wait forever on the simulated PC: it ends
// the run at once with a reason instead of hanging the test.
struct Halt : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Kind { TableRead, ComInit, In, Out, Getch, Putch, Delay, Open, Getc, Close };

struct Event {
    Kind kind;
    unsigned address; // In/Out: I/O address; TableRead, ComInit: port number
    int value;        // byte moved, key, character, ms, or -1 (EOF, open failed)
    unsigned long atMs; // virtual clock when it happened
};

// One event as text, e.g. "in 3FD 60", "out 3F8 0D", "delay 10", "getc EOF".
std::string describe(const Event& e);

// The 8250 line status bits the model drives.
static const unsigned char dataReady = 0x01;
static const unsigned char holdingEmpty = 0x20;
static const unsigned char transmitterEmpty = 0x40;

class SimPc {
public:
    SimPc();

    // --- the script ---------------------------------------------------

    // The BIOS table at 0040:0000. The UART the model drives sits at entry 0.
    void setPortTable(unsigned short p0, unsigned short p1 = 0, unsigned short p2 = 0,
        unsigned short p3 = 0);

    // The line status register by rule: the next `reads` status reads show the
    // transmitter still sending (holding register empty, bit 6 clear)...
    void transmitterBusyFor(int reads);
    // ...and so does every byte written, for this many reads after it.
    void transmitterBusyAfterEachWrite(int reads);

    // The line status register by script: once `afterWrites` bytes have been
    // written to the data register, the next status reads return these values
    // exactly, before the rule takes over again.
    void scriptStatus(std::vector<unsigned char> values, int afterWrites = 0);

    // Bytes from the far end; they arrive once `afterStatusReads` status
    // reads have been made since the start of the run.
    void receive(const std::string& bytes, long afterStatusReads = 0);

    // A key press, seen by kbhit once `afterStatusReads` status reads have
    // been made, or only once every scripted received byte has been read.
    // getch waits for the user, so it takes the next key whenever it is due.
    void pressKeys(const std::string& keys, long afterStatusReads = 0);
    void pressKeyWhenLineDrained(int key);

    // What textOpen finds, raw: carriage returns and 0x1A are in it as on disk.
    void setTextFile(const std::string& raw);
    void textFileCannotBeOpened();

    // Polls (status reads, kbhit) allowed before the run is ended as stuck.
    void setPollBudget(long polls);

    // --- what happened ------------------------------------------------

    const std::vector<Event>& events() const { return events_; }
    // The events of the given kinds, as text, in order.
    std::vector<std::string> timeline(std::initializer_list<Kind> kinds) const;
    // I/O accesses only.
    std::vector<std::string> accesses() const { return timeline({Kind::In, Kind::Out}); }
    // Bytes written to the UART's data register.
    std::string sent() const;
    std::string putchOutput() const;
    struct ComInit {
        int port;
        unsigned char param;
        bool operator==(const ComInit& o) const { return port == o.port && param == o.param; }
    };
    std::vector<ComInit> comInits() const;
    // Bytes written to the data register while the rule still had the
    // transmitter busy: a byte that would have garbled the one before.
    int overruns() const { return overruns_; }
    long statusReads() const { return statusReads_; }
    long absentPortTests() const { return absentPortTests_; }
    size_t keysLeft() const { return keys_.size(); }
    unsigned long clockMs() const { return clockMs_; }
    bool fileOpen() const { return fileOpen_; }
    const std::string& openedPath() const { return openedPath_; }

    // --- the seam's side (called by the backend functions) -------------

    unsigned short tableRead(int index);
    void comInit(int port, unsigned char param);
    unsigned char in(unsigned short address);
    void out(unsigned short address, unsigned char value);
    void absentPortTested();
    bool keyWaiting();
    int takeKey();
    void putch(int c);
    void delay(unsigned ms);
    bool openText(const char* path);
    int getText();
    void closeText();

private:
    struct Incoming {
        unsigned char byte;
        long afterStatusReads;
    };
    struct Key {
        int code;
        long afterStatusReads;
        bool whenLineDrained;
    };
    struct StatusScript {
        int afterWrites;
        std::deque<unsigned char> values;
    };

    void record(Kind kind, unsigned address, int value);
    void poll(const char* what);
    unsigned char lineStatus();
    bool byteArrived() const;
    bool keyPressed(const Key& k) const;

    unsigned short table_[4] = {0, 0, 0, 0};
    int busyReads_ = 0;
    int busyAfterWrite_ = 0;
    std::deque<StatusScript> statusScripts_;
    std::deque<Incoming> incoming_;
    std::deque<Key> keys_;
    bool fileExists_ = false;
    std::string fileText_;
    size_t filePos_ = 0;
    bool fileOpen_ = false;
    std::string openedPath_;
    long pollBudget_ = 10000;

    std::vector<Event> events_;
    long polls_ = 0;
    long statusReads_ = 0;
    long absentPortTests_ = 0;
    int writes_ = 0;
    int overruns_ = 0;
    unsigned long clockMs_ = 0;
};

inline void PrintTo(const SimPc::ComInit& c, std::ostream* os)
{
    *os << "port " << c.port << " param 0x" << std::hex << int(c.param) << std::dec;
}

// The one simulated PC that the seam functions talk to.
SimPc& pc();
// A new PC with an empty script, for the next run.
SimPc& freshPc();

} // namespace simpc
