#pragma once
#include <sys/types.h>

// Whether a standard descriptor (0, 1 or 2) is a terminal, and which device
// it is: the kernel is asked once for each, as the console's set-up, the
// port table and the loader all want to know. They stay what they were at
// the start (startup/ opens any that was closed before anything else runs).
bool standardIsTerminal(int fd);

// The terminal device behind standard descriptor `fd`; false when it is
// none.
bool standardTerminalDevice(int fd, dev_t& device);
