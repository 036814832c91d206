#pragma once

// Where a PC's serial ports answer on the bus: each at eight addresses
// from its base, its UART's registers.

// COM1..COM4's bases when nothing says otherwise.
const unsigned short conventionalComBases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
