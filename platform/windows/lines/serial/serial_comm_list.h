#pragma once
#include <string>
#include <vector>

// A serial port Windows lists (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM): the
// driver's device ("\Device\Serial0") and the port's name ("COM1").
struct ListedPort {
    std::string device;
    std::string name;
};

// Every port Windows lists, in the registry's order; found without opening one.
std::vector<ListedPort> windowsListedPorts();

// Whether Windows lists the port `name` ("COM1") among its serial ports,
// whatever the case.
bool windowsListsPort(const char* name);
