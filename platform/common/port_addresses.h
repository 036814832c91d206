#pragma once

// Where a PC's serial ports answer on the bus: each at eight addresses
// from its base, its UART's registers.

// COM1..COM4's bases when nothing says otherwise.
const unsigned short conventionalComBases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

// The port of `table` (COM1..COM4, each with its `base`, 0 for one that is
// not there) that answers at `address`, its register there in `reg`; 0 for
// none. A template as each backend has its own record of a port.
template <class Com>
Com* comAnswering(Com* table, unsigned short address, int* reg)
{
    for (int i = 0; i < 4; i++) {
        if (table[i].base && address >= table[i].base && address < table[i].base + 8) {
            *reg = address - table[i].base;
            return &table[i];
        }
    }
    return 0;
}
