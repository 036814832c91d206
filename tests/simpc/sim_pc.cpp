/*
 * Plays a PC with one UART, a keyboard, a screen and a text file, and logs what the code under
 * test does to them. The script setters fill queues and counters; in, out, takeKey and getText use
 * them up and append to events_, from which timeline, sent, putchOutput and comInits are computed
 * afterwards. Scripted input falls due by counts of status reads or data writes, not by real time,
 * so a run repeats exactly. One static instance keeps its state between runs, so freshPc has to
 * come before a new script.
 */
#include "tests/simpc/sim_pc.h"

#include <cstdio>

namespace simpc {

static const unsigned short dataRegister = 0;
static const unsigned short lineStatusRegister = 5;

std::string describe(const Event& e)
{
    char text[64];
    switch (e.kind) {
    case Kind::TableRead:
        snprintf(text, sizeof text, "table %u %X", e.address, static_cast<unsigned>(e.value));
        break;
    case Kind::ComInit:
        snprintf(text, sizeof text, "bios init %u %02X", e.address, static_cast<unsigned>(e.value));
        break;
    case Kind::In:
        snprintf(text, sizeof text, "in %X %02X", e.address, static_cast<unsigned>(e.value));
        break;
    case Kind::Out:
        snprintf(text, sizeof text, "out %X %02X", e.address, static_cast<unsigned>(e.value));
        break;
    case Kind::Getch:
        snprintf(text, sizeof text, "getch %02X", static_cast<unsigned>(e.value));
        break;
    case Kind::Putch:
        snprintf(text, sizeof text, "putch %02X", static_cast<unsigned>(e.value));
        break;
    case Kind::Delay:
        snprintf(text, sizeof text, "delay %d", e.value);
        break;
    case Kind::Open:
        snprintf(text, sizeof text, e.value < 0 ? "open failed" : "open");
        break;
    case Kind::Getc:
        // EOF is negative and would print as FFFFFFFF through the unsigned cast, so it gets its
        // own text.
        if (e.value == EOF)
            snprintf(text, sizeof text, "getc EOF");
        else
            snprintf(text, sizeof text, "getc %02X", static_cast<unsigned>(e.value));
        break;
    case Kind::Close:
        snprintf(text, sizeof text, "close");
        break;
    }
    return text;
}

SimPc::SimPc() = default;

void SimPc::setPortTable(unsigned short p0, unsigned short p1, unsigned short p2, unsigned short p3)
{
    table_[0] = p0;
    table_[1] = p1;
    table_[2] = p2;
    table_[3] = p3;
}

void SimPc::transmitterBusyFor(int reads) { busyReads_ = reads; }

void SimPc::transmitterBusyAfterEachWrite(int reads) { busyAfterWrite_ = reads; }

void SimPc::scriptStatus(std::vector<unsigned char> values, int afterWrites)
{
    // Scripts queue up in call order, and lineStatus looks at the front one alone: a later script
    // waits behind it even if its own write count is already reached.
    statusScripts_.push_back({afterWrites, std::deque<unsigned char>(values.begin(), values.end())});
}

void SimPc::receive(const std::string& bytes, long afterStatusReads)
{
    for (char b : bytes)
        incoming_.push_back({static_cast<unsigned char>(b), afterStatusReads});
}

void SimPc::pressKeys(const std::string& keys, long afterStatusReads)
{
    for (char k : keys)
        keys_.push_back({static_cast<unsigned char>(k), afterStatusReads, false});
}

void SimPc::pressKeyWhenLineDrained(int key) { keys_.push_back({key, 0, true}); }

void SimPc::setTextFile(const std::string& raw)
{
    fileExists_ = true;
    fileText_ = raw;
}

void SimPc::textFileCannotBeOpened() { fileExists_ = false; }

void SimPc::setPollBudget(long polls) { pollBudget_ = polls; }

std::vector<std::string> SimPc::timeline(std::initializer_list<Kind> kinds) const
{
    // The order is that of the events, not of the kinds asked for; a kind listed twice yields its
    // events twice.
    std::vector<std::string> lines;
    for (const Event& e : events_)
        for (Kind k : kinds)
            if (e.kind == k)
                lines.push_back(describe(e));
    return lines;
}

std::string SimPc::sent() const
{
    std::string bytes;
    // Compares with the port table as it is now, so changing entry 0 after a run changes which
    // writes count as sent.
    for (const Event& e : events_)
        if (e.kind == Kind::Out && e.address == table_[0] + dataRegister)
            bytes += static_cast<char>(e.value);
    return bytes;
}

std::string SimPc::putchOutput() const
{
    std::string text;
    for (const Event& e : events_)
        if (e.kind == Kind::Putch)
            text += static_cast<char>(e.value);
    return text;
}

std::vector<SimPc::ComInit> SimPc::comInits() const
{
    std::vector<ComInit> inits;
    for (const Event& e : events_)
        if (e.kind == Kind::ComInit)
            inits.push_back({static_cast<int>(e.address), static_cast<unsigned char>(e.value)});
    return inits;
}

void SimPc::record(Kind kind, unsigned address, int value)
{
    events_.push_back({kind, address, value, clockMs_});
}

// Every status read and key test is a poll; a program that keeps polling
// when nothing scripted is left to change the answer would spin forever.
void SimPc::poll(const char* what)
{
    // The count covers the whole run and is not reset by progress, so a long script needs a larger
    // budget. With the default of 10000, poll 10001 throws.
    if (++polls_ <= pollBudget_)
        return;
    std::string last = events_.empty() ? "nothing" : describe(events_.back());
    throw Halt("simulated PC: " + std::to_string(pollBudget_) + " polls (" + what
        + ") with nothing scripted left to change them; last event: " + last);
}

unsigned short SimPc::tableRead(int index)
{
    // An index outside 0..3 reads as 0, like an empty entry, and is still recorded as it was asked
    // for.
    unsigned short base = index >= 0 && index < 4 ? table_[index] : 0;
    record(Kind::TableRead, static_cast<unsigned>(index), base);
    return base;
}

void SimPc::comInit(int port, unsigned char param) { record(Kind::ComInit, static_cast<unsigned>(port), param); }

bool SimPc::byteArrived() const
{
    return !incoming_.empty() && statusReads_ >= incoming_.front().afterStatusReads;
}

unsigned char SimPc::lineStatus()
{
    // A scripted value replaces the computed one entirely: it leaves busyReads_ as it is and does
    // not reflect bytes waiting in incoming_.
    if (!statusScripts_.empty() && writes_ >= statusScripts_.front().afterWrites) {
        StatusScript& script = statusScripts_.front();
        unsigned char value = script.values.front();
        script.values.pop_front();
        if (script.values.empty())
            statusScripts_.pop_front();
        return value;
    }
    unsigned char value = byteArrived() ? dataReady : 0;
    // After transmitterBusyFor(2) with nothing received, successive reads give 0x20, 0x20 and then
    // 0x60; a waiting byte adds 0x01 to each.
    if (busyReads_ > 0) {
        busyReads_--;
        value |= holdingEmpty;
    } else {
        value |= holdingEmpty | transmitterEmpty;
    }
    return value;
}

unsigned char SimPc::in(unsigned short address)
{
    unsigned char value = 0xFF; // nothing on the bus there
    if (address == table_[0] + lineStatusRegister) {
        // The poll comes first, so the read that exceeds the budget throws without leaving an In
        // event.
        poll("line status reads");
        value = lineStatus();
        // Counted after the value is formed: with receive("A", 2), status reads 1 and 2 show no
        // data and read 3 is the first with bit 0 set.
        statusReads_++;
    } else if (address == table_[0] + dataRegister) {
        value = 0;
        // Reading takes the byte off the queue, so a second read gets the next arrived byte, or 0
        // if there is none.
        if (byteArrived()) {
            value = incoming_.front().byte;
            incoming_.pop_front();
        }
    }
    record(Kind::In, address, value);
    return value;
}

void SimPc::out(unsigned short address, unsigned char value)
{
    record(Kind::Out, address, value);
    // Writes to other registers, such as those that set up the line, are logged but neither count
    // for afterWrites nor make the transmitter busy.
    if (address != table_[0] + dataRegister)
        return;
    if (busyReads_ > 0)
        overruns_++;
    writes_++;
    // The busy count is replaced, not added to, and this has to follow the overrun test, which
    // needs the count left by the previous byte.
    busyReads_ = busyAfterWrite_;
}

bool SimPc::keyPressed(const Key& k) const
{
    if (k.whenLineDrained)
        return incoming_.empty();
    return statusReads_ >= k.afterStatusReads;
}

// Nothing is on the bus for it: no event, but a poll all the same.
void SimPc::absentPortTested()
{
    absentPortTests_++;
    poll("tests of a missing port");
}

bool SimPc::keyWaiting()
{
    // Key tests use up the budget but do not advance statusReads_, so a key due after some status
    // reads stays unseen while the program only tests keys.
    poll("key tests");
    return !keys_.empty() && keyPressed(keys_.front());
}

// A key read waits for the user: the next scripted key comes whenever it
// was due. With none left the program would wait forever.
int SimPc::takeKey()
{
    if (keys_.empty()) {
        std::string last = events_.empty() ? "nothing" : describe(events_.back());
        throw Halt("simulated PC: getch with no key left to press; last event: " + last);
    }
    int key = keys_.front().code;
    keys_.pop_front();
    record(Kind::Getch, 0, key);
    return key;
}

// The mask brings a negative char into byte range: -28 is recorded as E4.
void SimPc::putch(int c) { record(Kind::Putch, 0, c & 0xFF); }

void SimPc::delay(unsigned ms)
{
    // Recorded before the clock moves, so the event carries the time at which the delay began. No
    // real time passes.
    record(Kind::Delay, 0, static_cast<int>(ms));
    clockMs_ += ms;
}

bool SimPc::openText(const char* path)
{
    // The path is kept even when the open fails, so a test can check what was asked for.
    openedPath_ = path;
    record(Kind::Open, 0, fileExists_ ? 0 : -1);
    if (!fileExists_)
        return false;
    fileOpen_ = true;
    filePos_ = 0;
    return true;
}

// DOS text mode: carriage returns vanish and 0x1A is the end of the file.
int SimPc::getText()
{
    int c = EOF;
    while (filePos_ < fileText_.size()) {
        unsigned char b = static_cast<unsigned char>(fileText_[filePos_]);
        // The position stays on the 0x1A, so further calls return EOF again. The raw text "A\r\nB"
        // reads as 41, 0A, 42, EOF.
        if (b == 0x1A)
            break;
        filePos_++;
        if (b != '\r') {
            c = b;
            break;
        }
    }
    record(Kind::Getc, 0, c);
    return c;
}

void SimPc::closeText()
{
    record(Kind::Close, 0, 0);
    fileOpen_ = false;
}

static SimPc current;

SimPc& pc() { return current; }

SimPc& freshPc()
{
    // Assigns into the same object, so references obtained earlier from pc() stay valid and see
    // the emptied state.
    current = SimPc();
    return current;
}

} // namespace simpc
