#include "platform/common/console/pc_glyphs.h"

namespace {

// The PC draws every control code as a picture; a terminal would obey most
// of them instead (Esc starts a sequence that eats what follows, SO switches
// the character set), so those are drawn here as the PC's glyphs.
const char* const lowGlyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", 0,   0,   0,   0,   "♂", "♀", 0,   "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

// 0x80..0xFF: the PC's own upper half (accented letters, box drawing, Greek),
// never passed on raw: a UTF-8 terminal would see broken sequences, and one
// that takes 8-bit controls would obey 0x80..0x9F (0x9B is a CSI).
const char* const highGlyphs[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\xC2\xA0",
};

} // namespace

const char* pcGlyph(unsigned char byte)
{
    if (byte < 0x20)
        return lowGlyphs[byte];
    if (byte == 0x7F)
        return "⌂";
    if (byte >= 0x80)
        return highGlyphs[byte - 0x80];
    return 0;
}
