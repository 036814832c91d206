#include "sim/board/monitor.h"

#include <cstdio>

#include "sim/board/byte_text.h"
#include "sim/board/run_report.h"

namespace board {

namespace {

// Longer than any record can be; keeps a runaway line from growing without end.
constexpr size_t longestLine = 1024;

std::string counted(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool parseAddress(const std::string& text, uint16_t& address)
{
    if (text.size() < 2 || text.size() > 5)
        return false;
    unsigned value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int digit = (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'A' && c <= 'F')        ? c - 'A' + 10
            : (c >= 'a' && c <= 'f')        ? c - 'a' + 10
                                            : -1;
        if (digit < 0)
            return false;
        value = value << 4 | unsigned(digit);
    }
    address = uint16_t(value);
    return true;
}

} // namespace

Monitor::Monitor(MonitorSettings settings) : settings_(std::move(settings))
{
    repeatsLeft_ = settings_.promptRepeats;
}

std::string Monitor::start() { return greet(); }

std::string Monitor::greet()
{
    phase_ = Phase::awaitingLoad;
    note(settings_.loadPrompt ? "sent banner and prompt \"=\"" : "sent banner (no prompt)");
    return settings_.banner + (settings_.loadPrompt ? "=" : "");
}

bool Monitor::loadUnderWay() const
{
    return phase_ == Phase::loading || (phase_ == Phase::awaitingLoad && !line_.empty());
}

std::string Monitor::restart(const std::string& why)
{
    note(why + ": restart");
    if (loadUnderWay())
        note("load abandoned after " + counted(size_t(records_), "record", "records"));
    line_.clear();
    lineOverflow_ = false;
    return greet();
}

std::string Monitor::receive(std::string_view bytes)
{
    std::string out;
    for (char c : bytes)
        out += receive((unsigned char)c);
    return out;
}

std::string Monitor::receive(unsigned char byte)
{
    if (byte == '\r' || byte == '\n')
        return lineEnded(byte);
    if (line_.size() < longestLine)
        line_ += char(byte);
    else
        lineOverflow_ = true;
    return "";
}

std::string Monitor::lineEnded(unsigned char terminator)
{
    std::string text;
    text.swap(line_);
    bool overflow = lineOverflow_;
    lineOverflow_ = false;

    if (text.empty()) {
        if (terminator == '\n')
            return "";
        if (phase_ == Phase::awaitingCommand)
            return unknownCommand(text);
        if (phase_ == Phase::loading)
            note("load abandoned after " + counted(size_t(records_), "record", "records"));
        note("carriage return: prompt asked for");
        return greet();
    }
    bool loadPhase = phase_ == Phase::awaitingLoad || phase_ == Phase::loading;
    if (text[0] == ':' || (text[0] != '/' && loadPhase)) {
        HexRecord record = parseRecord(text);
        if (overflow)
            record.fault = RecordFault::tooLong;
        return takeRecord(record);
    }
    if (overflow)
        text = text.substr(0, 40) + "...";
    if (text[0] == '/')
        return command(text);
    return unknownCommand(text);
}

void Monitor::beginLoad()
{
    phase_ = Phase::loading;
    memory_.clear();
    records_ = 0;
    faults_ = 0;
    aboveMemory_ = false;
    bytesLoaded_ = 0;
}

std::string Monitor::takeRecord(const HexRecord& record)
{
    if (phase_ != Phase::loading)
        beginLoad();
    int number = ++records_;
    char buf[96];
    RecordFault fault = record.fault;
    if (fault == RecordFault::upperAddress)
        aboveMemory_ = true;
    else if (fault == RecordFault::none && record.type == recordData && aboveMemory_)
        fault = RecordFault::upperAddress;
    else if (fault == RecordFault::none
        && (record.type == recordExtendedSegment || record.type == recordExtendedLinear))
        aboveMemory_ = false; // back to the board's own 64 KB
    if (fault != RecordFault::none) {
        ++faults_;
        std::snprintf(buf, sizeof buf, "bad record %d (%s)\r\n", number, faultName(fault));
        note(std::string("record ") + std::to_string(number) + " BAD: " + faultName(fault));
        return buf;
    }
    switch (record.type) {
    case recordData:
        memory_.store(record.address, record.data);
        bytesLoaded_ += record.data.size();
        std::snprintf(buf, sizeof buf, "record %d ok: %zu bytes at %04X", number, record.data.size(),
            record.address);
        note(buf);
        return "";
    case recordEndOfFile: {
        std::string summary = "loaded " + counted(bytesLoaded_, "byte", "bytes") + " in "
            + counted(size_t(records_), "record", "records") + ", "
            + counted(size_t(faults_), "error", "errors");
        note("record " + std::to_string(number) + " ok: end of file");
        note(summary);
        phase_ = Phase::awaitingCommand;
        repeatsLeft_ = settings_.promptRepeats;
        std::string out = summary + "\r\n" + settings_.afterLoad;
        if (!settings_.afterLoad.empty())
            note("sent after the load: " + printable(settings_.afterLoad));
        if (settings_.commandPrompt) {
            out += ":";
            note("sent prompt \":\"");
        }
        return out;
    }
    default:
        std::snprintf(buf, sizeof buf, "record %d ok: type %02X, ignored", number, record.type);
        note(buf);
        return "";
    }
}

std::string Monitor::command(const std::string& text)
{
    uint16_t address = 0;
    if (!parseAddress(text, address))
        return unknownCommand(text);
    char buf[128];
    std::snprintf(buf, sizeof buf, "command \"%s\": run %04X, %zu bytes there", printable(text).c_str(),
        address, memory_.blockLength(address));
    note(buf);
    ++runs_;
    phase_ = Phase::afterRun;
    repeatsLeft_ = settings_.promptRepeats;
    return echo(text) + runReport(memory_, address);
}

std::string Monitor::unknownCommand(const std::string& text)
{
    note("unknown command \"" + printable(text) + "\"");
    std::string out = echo(text);
    if (!text.empty())
        out += "unknown command \"" + lineSafe(text) + "\"\r\n";
    // While a load is awaited the board wants records, not commands: no ":".
    if (phase_ == Phase::awaitingLoad || phase_ == Phase::loading)
        return out;
    return out + commandPrompt();
}

std::string Monitor::commandPrompt()
{
    if (!settings_.commandPrompt)
        return "";
    if (repeatsLeft_ <= 0) {
        note("no prompt: too many unknown commands in a row");
        return "";
    }
    --repeatsLeft_;
    note("sent prompt \":\" again");
    return ":";
}

// A command is echoed as a terminal would show it, so the far end's screen
// reads ":/2000", then the run below it.
std::string Monitor::echo(const std::string& text) { return lineSafe(text) + "\r\n"; }

void Monitor::note(std::string text) { notes_.push_back(std::move(text)); }

std::vector<std::string> Monitor::takeNotes()
{
    std::vector<std::string> notes;
    notes.swap(notes_);
    return notes;
}

} // namespace board
