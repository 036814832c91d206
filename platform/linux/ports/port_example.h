#pragma once

// The port a message gives as an example of what -p or COMn takes: the
// name most USB serial adapters get.
const char* const portExample = "/dev/ttyUSB0";
