#include "sim/cpu/cpu_steps.h"

#include <cstdlib>

#include "sim/cpu/simulator.h"

namespace {

// One number for the registers the board watches: PCON's idle and SMOD bits
// and the UART's flow-control flag, TH1 (the baud rate), SCON and P1. The
// console echoes each line as it reads it, so the echo comes before the
// step's answer; the number follows that answer on a line of its own.
// It is short: the console echoes it a byte at a time.
const std::string readRegisters = "expr P1|SCON<<8|TH1<<16|PCON%2<<24|PCON/128<<25|uart0_able_receive<<26";

// The line that holds `mark`, from its start, with what follows it to the
// line's end; npos when it is not whole yet.
size_t lineAfter(const std::string& text, const std::string& mark, size_t from, size_t& valueAt)
{
    size_t at = text.find(mark, from);
    if (at == std::string::npos)
        return std::string::npos;
    valueAt = at + mark.size();
    return text.find('\n', valueAt);
}

} // namespace

bool CpuSteps::run(long instructions)
{
    asked_ = instructions;
    running_ = true;
    return cpu_.command("step " + std::to_string(instructions) + "\n" + readRegisters + "\n");
}

bool CpuSteps::take(const std::string& words, CpuState& state)
{
    heard_ += words;
    if (!running_ || !parse(state)) {
        // Nothing else it says is of use; what has no answer in it yet is kept.
        if (!running_)
            heard_.clear();
        return false;
    }
    running_ = false;
    return true;
}

bool CpuSteps::parse(CpuState& state)
{
    // "Stop at 0x00069c: (109) stepped ..." ... "Simulated 2397168 ticks (...)"
    size_t pcAt, clocksAt, registersAt;
    size_t stopEnd = lineAfter(heard_, "\nStop at 0x", 0, pcAt);
    if (stopEnd == std::string::npos)
        return false;
    size_t clocksEnd = lineAfter(heard_, "\nSimulated ", stopEnd, clocksAt);
    if (clocksEnd == std::string::npos)
        return false;
    // The first line after that which is a number alone.
    size_t valueEnd = std::string::npos;
    for (size_t at = clocksEnd + 1;; at = valueEnd + 1) {
        valueEnd = heard_.find('\n', at);
        if (valueEnd == std::string::npos)
            return false;
        if (valueEnd > at && heard_.find_first_not_of("0123456789", at) == valueEnd) {
            registersAt = at;
            break;
        }
    }
    state.pc = unsigned(std::strtoul(heard_.c_str() + pcAt, nullptr, 16));
    state.clocks = std::strtoll(heard_.c_str() + clocksAt, nullptr, 10);
    state.instructions = asked_;
    unsigned long registers = std::strtoul(heard_.c_str() + registersAt, nullptr, 10);
    unsigned flags = unsigned(registers >> 24);
    state.idle = flags & 1;
    state.smod = flags & 2;
    state.ableReceive = flags & 4;
    state.th1 = (unsigned char)(registers >> 16);
    state.scon = (unsigned char)(registers >> 8);
    state.p1 = (unsigned char)registers;
    heard_.erase(0, valueEnd + 1);
    return true;
}
