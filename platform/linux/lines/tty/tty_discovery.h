#pragma once
#include <stddef.h>

#include <string>

// Which tty device stands for port `index` (0..3): the one `setting` (the
// COMn value, 0 when unset) names, or when unset the machine's own UART of
// that number. Fills `path` and returns true when there is one. A setting
// that names nothing usable leaves in `problem` why not ("no such file",
// "permission denied; ..."), for a message that names the setting.
// `path` must hold `setting` whole. `kernelName` gets the kernel's own name
// of the device ("ttyS0", for /dev/serial0 too), "" where it gives none (a
// pty).
bool findTtyDevice(
    int index, const char* setting, char* path, size_t size, std::string& problem, std::string& kernelName);

// The UART's own I/O base as the kernel reports it; 0 when it reports none
// (a memory-mapped UART: an ARM board's PL011, a Raspberry Pi's mini UART).
// Of a device's path, or of its kernel name.
unsigned short ttyKernelBase(const char* path);
unsigned short ttyKernelBaseOf(const std::string& kernelName);
// Where a memory-mapped UART's registers are, as the kernel reports it; 0
// for one on I/O ports, or none.
unsigned long long ttyKernelMemoryBase(const char* path);

// Of a kernel tty name ("ttyS0"): a UART really sits behind it; the kernel
// prints its own messages there.
bool ttyIsRealUart(const char* name);
bool ttyIsSystemConsole(const char* name);
