#pragma once
#include <sys/types.h>

namespace harness {

// What the kernel tells of a running process through /proc; -1 (0 for the
// state) when it cannot be read.

// Processor time used so far (user and system), in ms, in clock ticks.
long cpuMs(pid_t pid);
// The same in seconds, to the nanosecond where the scheduler counts it.
double cpuSeconds(pid_t pid);
// Resident memory in kB.
long rssKb(pid_t pid);
// The state letter: 'T' when stopped.
char processState(pid_t pid);
// How often it has been switched out, blocking or preempted (the context
// switches /proc counts): a process asleep in a wait adds none.
long contextSwitches(pid_t pid);
// True while it sleeps in poll (with or without a time limit), not running.
bool sleepingInPoll(pid_t pid);

} // namespace harness
