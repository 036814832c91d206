#include "sim/lcd/glyphs.h"

namespace lcd {

const char* const customGlyph = "\u2592"; // ▒

namespace {

// 0xA1-0xDF: the katakana row, which Unicode's halfwidth forms follow code
// for code (U+FF61 ..).
const char* const katakana[] = {
    "｡", "｢", "｣", "､", "･", "ｦ", "ｧ", "ｨ", "ｩ", "ｪ", "ｫ", "ｬ", "ｭ", "ｮ", "ｯ",
    "ｰ", "ｱ", "ｲ", "ｳ", "ｴ", "ｵ", "ｶ", "ｷ", "ｸ", "ｹ", "ｺ", "ｻ", "ｼ", "ｽ", "ｾ", "ｿ",
    "ﾀ", "ﾁ", "ﾂ", "ﾃ", "ﾄ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾋ", "ﾌ", "ﾍ", "ﾎ", "ﾏ",
    "ﾐ", "ﾑ", "ﾒ", "ﾓ", "ﾔ", "ﾕ", "ﾖ", "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "ﾜ", "ﾝ", "ﾞ", "ﾟ",
};

// 0xE0-0xFF: Greek letters and signs. The three wide ideographs of the ROM
// would take two columns; a box stands in for them.
const char* const upper[] = {
    "α", "ä", "β", "ε", "μ", "σ", "ρ", "g", "√", "¹", "j", "ˣ", "¢", "£", "ñ", "ö",
    "p", "q", "θ", "∞", "Ω", "ü", "Σ", "π", "x", "y", "□", "□", "□", "÷", " ", "█",
};

const char* const ascii[] = {
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "¥", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "→", "←",
};

} // namespace

const char* glyph(std::uint8_t code)
{
    if (code < 0x10)
        return customGlyph;
    if (code >= 0x20 && code < 0x80)
        return ascii[code - 0x20];
    if (code >= 0xA1 && code < 0xE0)
        return katakana[code - 0xA1];
    if (code >= 0xE0)
        return upper[code - 0xE0];
    return " "; // 0x10-0x1F, 0x80-0xA0: blank in this ROM
}

} // namespace lcd
