#pragma once
#include <stdio.h>

// The one message every program gives when serWrite reports 0xFF.
inline void reportWriteFailure(int COM)
{
    fprintf(stderr, "Fehler: beim Schreiben auf SER%d.\n", COM);
}
