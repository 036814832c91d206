#pragma once

// The rules of COM1..COM4's table that hold on every desktop target,
// written over `Com`, the backend's record of a port: its `base` (0 for a
// port that is not there) and its `transport` (0 when nothing stands for
// it, else one with `isOpen()`). What a COMn setting names is the
// backend's.

// The four ports, each found by `discover(com, index)` the first time the
// table is looked at. One table per call site: each backend has one.
template <class Com, class Discover>
Com* comTableFound(Discover discover)
{
    static Com table[4];
    static bool found = false;
    if (!found) {
        found = true;
        for (int i = 0; i < 4; i++)
            discover(table[i], i);
    }
    return table;
}

// The port for a BIOS port number (0..3) when it is there, else 0.
template <class Com>
Com* comOfPort(Com* table, int port)
{
    if (port < 0 || port > 3)
        return 0;
    Com* com = &table[port];
    return com->base ? com : 0;
}

// Calls `visit` for every port of `table` whose line is open.
template <class Com, class Visit>
void comVisitOpen(Com* table, Visit visit)
{
    for (int i = 0; i < 4; i++)
        if (table[i].transport && table[i].transport->isOpen())
            visit(table[i]);
}
