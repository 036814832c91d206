#pragma once
#include <windows.h>

// What one console key press gives a DOS program: up to two codes (0 and
// the scan code for cursor and function keys); 0 codes for a key that
// gives none (Shift alone, a character DOS cannot show).
int dosKeyCodes(const KEY_EVENT_RECORD& key, int codes[2]);
