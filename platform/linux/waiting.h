#pragma once

struct ComDevice;

// Blocks until something a program could notice may have changed: a byte
// arriving on `watched` (when not 0), a key, a signal, a device failing on
// any open port, or the deadline (monotonic ns; -1 for none). Handles what
// it finds: reads keys, acts on signals, reports failed devices.
void waitForEvent(ComDevice* watched, long long deadlineNs);
