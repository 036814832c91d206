#include "platform/windows/dos_keys.h"

namespace {

// The PC's scan codes, by virtual key: the console's own scan codes are
// the keyboard's, and F11/F12 differ from what the BIOS gives for them.
unsigned char extendedScan(WORD vk)
{
    switch (vk) {
    case VK_UP: return 0x48;
    case VK_DOWN: return 0x50;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_HOME: return 0x47;
    case VK_END: return 0x4F;
    case VK_PRIOR: return 0x49;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_F11: return 0x85;
    case VK_F12: return 0x86;
    default:
        if (vk >= VK_F1 && vk <= VK_F10)
            return (unsigned char)(0x3B + (vk - VK_F1));
        return 0;
    }
}

} // namespace

int dosKeyCodes(const KEY_EVENT_RECORD& key, int codes[2])
{
    if (!key.bKeyDown)
        return 0;
    // Esc by its virtual key: Wine gives it with character 0.
    if (key.wVirtualKeyCode == VK_ESCAPE) {
        codes[0] = 27;
        return 1;
    }
    if (unsigned char scan = extendedScan(key.wVirtualKeyCode)) {
        codes[0] = 0;
        codes[1] = scan;
        return 2;
    }
    WCHAR ch = key.uChar.UnicodeChar;
    if (ch == 0)
        return 0; // Shift, Ctrl, Alt, a dead key
    if (ch < 0x80) {
        codes[0] = ch;
        return 1;
    }
    // Beyond ASCII: the PC's code for that character, if it has one.
    char pc = 0;
    BOOL lost = FALSE;
    if (WideCharToMultiByte(437, 0, &ch, 1, &pc, 1, 0, &lost) != 1 || lost)
        return 0;
    codes[0] = (unsigned char)pc;
    return 1;
}
