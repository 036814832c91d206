// A Windows serial port: opened for overlapped I/O, with one one-byte read
// always pending, so that a wait can watch the port together with the
// console and a timer.
#include <windows.h>

#include <ctype.h>
#include <stdio.h>

#include <string>

#include "platform/common/console/shown_text.h"
#include "platform/windows/lines/com_port.h"
#include "platform/windows/lines/serial/line_dcb.h"
#include "platform/windows/system/clock.h"

namespace {

// Windows refuses a second open of a port itself; not every driver does
// (Wine lets it through), so the programs also hold a named mutex per port.
std::string portMutexName(const std::string& device)
{
    std::string name = "Local\\seriallink.port.";
    for (char c : device)
        name += c == '\\' ? '/' : (char)toupper((unsigned char)c);
    return name;
}

class SerialLine : public LineTransport {
public:
    explicit SerialLine(ComPort& com) : com_(com) {}

    bool isOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

    void open() override
    {
        if (isOpen())
            return;
        mutex_ = CreateMutexA(0, FALSE, portMutexName(com_.standsFor).c_str());
        if (mutex_ && GetLastError() == ERROR_ALREADY_EXISTS)
            comFailed(com_, "in use by another program", 0);
        handle_ = CreateFileA(com_.standsFor.c_str(), GENERIC_READ | GENERIC_WRITE, 0, 0, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED, 0);
        if (handle_ == INVALID_HANDLE_VALUE) {
            DWORD err = GetLastError();
            if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION)
                comFailed(com_, "in use by another program", 0);
            if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
                comFailed(com_, "cannot open: no such port", 0);
            comFailed(com_, "cannot open", err);
        }
        DCB dcb = {};
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(handle_, &dcb))
            comFailed(com_, "cannot open: not a serial port, or the device has gone", GetLastError());
        readDone_ = CreateEventA(0, TRUE, FALSE, 0);
        writeDone_ = CreateEventA(0, TRUE, FALSE, 0);
        if (!readDone_ || !writeDone_)
            comFailed(com_, "cannot open", GetLastError());
        // No timeouts: a read ends when its byte has come, however long
        // that takes, and a write when its byte is out.
        COMMTIMEOUTS timeouts = {};
        SetCommTimeouts(handle_, &timeouts);
        SetupComm(handle_, 4096, 4096);
    }

    bool setUp(const LineParams& wanted, LineParams& kept) override
    {
        cancelRead();
        DCB dcb = {};
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(handle_, &dcb))
            comFailed(com_, "cannot read line settings", GetLastError());
        applyLineParams(wanted, dcb);
        bool taken = SetCommState(handle_, &dcb) != 0;
        DCB now = {};
        now.DCBlength = sizeof now;
        if (!GetCommState(handle_, &now))
            comFailed(com_, "cannot read line settings", GetLastError());
        kept = lineParamsOf(now);
        // Nothing that came before the set-up counts, and nothing is left
        // to go out in the old settings.
        PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR);
        held_ = false;
        startRead();
        return taken && kept.baud == wanted.baud && kept.dataBits == wanted.dataBits &&
               kept.parity == wanted.parity && kept.stopBits == wanted.stopBits;
    }

    bool dataWaiting() override
    {
        if (!held_) {
            if (!reading_)
                startRead();
            else if (WaitForSingleObject(readDone_, 0) == WAIT_OBJECT_0)
                finishRead();
        }
        return held_;
    }

    bool readByte(unsigned char& byte) override
    {
        if (!dataWaiting())
            return false;
        byte = byte_;
        held_ = false;
        startRead();
        return true;
    }

    void writeByte(unsigned char byte) override
    {
        OVERLAPPED ov = {};
        ov.hEvent = writeDone_;
        DWORD written = 0;
        out_ = byte;
        if (!WriteFile(handle_, &out_, 1, &written, &ov)) {
            DWORD err = GetLastError();
            if (err != ERROR_IO_PENDING || !GetOverlappedResult(handle_, &ov, &written, TRUE))
                comFailed(com_, "line lost", GetLastError());
        }
        if (written != 1)
            comFailed(com_, "line lost: the device took no byte", 0);
    }

    // The driver's count of bytes still to go, believed only for a while
    // past the line's own time: drivers differ in what they report (Wine's
    // is always 0, some adapters' never falls), and one that keeps saying
    // "busy" would otherwise hold the program for ever.
    bool outputDrained() override
    {
        if (driverIgnored_)
            return true;
        DWORD errors = 0;
        COMSTAT stat = {};
        if (!ClearCommError(handle_, &errors, &stat))
            return true; // nothing to say; a lost device shows in the read
        if (stat.cbOutQue == 0)
            return true;
        if (nowNs() - com_.lineBusyUntilNs > driverBoundNs) {
            fprintf(stderr, "COM%d (%s): warning: the driver keeps reporting bytes to send; timed by the line "
                            "from now on\n", com_.number, shownText(com_.standsFor.c_str()).c_str());
            driverIgnored_ = true;
            return true;
        }
        return false;
    }

    HANDLE inputEvent() const override { return readDone_; }

    void inputSignalled() override
    {
        if (reading_)
            finishRead();
    }

private:
    // How long past the line's own time a driver's "still sending" is believed.
    static constexpr long long driverBoundNs = 200 * 1000000LL;

    void startRead()
    {
        while (!held_ && !reading_) {
            ResetEvent(readDone_);
            readOv_ = OVERLAPPED{};
            readOv_.hEvent = readDone_;
            DWORD got = 0;
            if (ReadFile(handle_, &byte_, 1, &got, &readOv_)) {
                held_ = got == 1; // no byte: ask again
                continue;
            }
            DWORD err = GetLastError();
            if (err != ERROR_IO_PENDING)
                comFailed(com_, "line lost", err);
            reading_ = true;
        }
    }

    void finishRead()
    {
        DWORD got = 0;
        if (!GetOverlappedResult(handle_, &readOv_, &got, FALSE)) {
            DWORD err = GetLastError();
            if (err == ERROR_IO_INCOMPLETE)
                return;
            reading_ = false;
            comFailed(com_, "line lost", err);
        }
        reading_ = false;
        held_ = got == 1;
        if (!held_)
            startRead();
    }

    void cancelRead()
    {
        if (!reading_)
            return;
        CancelIo(handle_);
        DWORD got = 0;
        if (GetOverlappedResult(handle_, &readOv_, &got, TRUE) && got == 1)
            held_ = true; // came before the cancel; the purge drops it with the rest
        reading_ = false;
    }

    ComPort& com_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HANDLE mutex_ = 0;
    HANDLE readDone_ = 0;
    HANDLE writeDone_ = 0;
    OVERLAPPED readOv_ = {};
    bool reading_ = false;
    bool held_ = false;
    bool driverIgnored_ = false; // its output count disagreed for too long
    unsigned char byte_ = 0;
    unsigned char out_ = 0;
};

} // namespace

LineTransport* makeSerialLine(ComPort& com)
{
    return new SerialLine(com);
}
