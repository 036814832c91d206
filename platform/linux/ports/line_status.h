#pragma once

// The UART's data and line status registers (portIn, portOut) over each
// port's line, and the waits' watch on the lines: line_status.cpp.
