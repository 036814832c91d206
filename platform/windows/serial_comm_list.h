#pragma once

// Whether Windows lists the port `name` ("COM1") among its serial ports
// (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), whatever the case.
bool windowsListsPort(const char* name);
