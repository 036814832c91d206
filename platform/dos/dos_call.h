#pragma once
// One call of the DOS services (interrupt 0x21) with the registers that
// carry arguments and results. Pointers are offsets in our own segment
// (DS), which is where every buffer of a .COM program lives.

struct DosRegisters {
    unsigned short ax, bx, cx, dx;
};

// Returns true when DOS reports success (carry clear); `r` then holds the
// registers as DOS left them, and on failure AX holds the error code.
bool dosCall(DosRegisters& r);

inline unsigned short dosOffset(const void* p)
{
    return (unsigned short)(unsigned int)p;
}
