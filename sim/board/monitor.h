#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/board/hex_record.h"
#include "sim/board/memory_image.h"

namespace board {

struct MonitorSettings {
    std::string banner = "\r\nsimulated board, monitor ready\r\n";
    bool loadPrompt = true;    // "=" after the banner
    bool commandPrompt = true; // ":" after a load's summary
    std::string afterLoad;     // raw bytes after the summary, before ":"
    // After an unknown command ":" comes again, at most this many times in a
    // row, so two programs that each answer the other cannot loop for ever.
    int promptRepeats = 3;
};

// The board's monitor: bytes in, bytes out. It knows nothing of ptys or
// sockets, so every reaction can be checked byte for byte.
//
// A line ends at CR or LF. Lines starting with ':' are Intel HEX records,
// lines starting with '/' are commands (/2000 runs the program at 2000),
// echoed before the reply.
// A bare CR outside a command wait asks for the banner and "=" again; a
// bare LF (the second half of CR LF) is dropped.
//
// Nothing the board says holds ':' or '=' but its prompts (and what the
// settings add): the loader answers every ':' it sees with "/2000" and CR,
// so a colon in a message would start a run, and one in a run's output
// another run, without end.
class Monitor {
public:
    explicit Monitor(MonitorSettings settings = {});

    // What the board sends when it comes up.
    std::string start();
    // What the board sends in reply to one received byte (often nothing).
    std::string receive(unsigned char byte);
    std::string receive(std::string_view bytes);
    // True from the first byte of a record until the load's end (or until
    // something abandons it).
    bool loadUnderWay() const;
    // The board starts again, as a real one does when the far end sets the
    // line up (DTR) or its reset button is pressed: a load in progress is
    // given up, and the banner and "=" go out. `why` is told to a person
    // watching.
    std::string restart(const std::string& why);

    int runs() const { return runs_; }
    const MemoryImage& memory() const { return memory_; }
    // One line per thing a person watching would want to know, since the
    // last call.
    std::vector<std::string> takeNotes();

private:
    enum class Phase { awaitingLoad, loading, awaitingCommand, afterRun };

    std::string lineEnded(unsigned char terminator);
    std::string greet();
    std::string takeRecord(const HexRecord& record);
    std::string command(const std::string& text);
    std::string unknownCommand(const std::string& text);
    std::string commandPrompt();
    static std::string echo(const std::string& text);
    void beginLoad();
    void note(std::string text);

    MonitorSettings settings_;
    Phase phase_ = Phase::awaitingLoad;
    std::string line_;
    bool lineOverflow_ = false;
    MemoryImage memory_;
    // Since a non-zero extended address: data records are meant for memory
    // the board does not have, until an extended address of 0 comes.
    bool aboveMemory_ = false;
    int records_ = 0;
    int faults_ = 0;
    size_t bytesLoaded_ = 0;
    int repeatsLeft_ = 0;
    int runs_ = 0;
    std::vector<std::string> notes_;
};

} // namespace board
