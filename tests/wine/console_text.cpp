#include "tests/wine/console_text.h"

#include <stdlib.h>

namespace wine {

std::string consoleText(const std::string& bytes)
{
    std::string text;
    for (size_t i = 0; i < bytes.size(); i++) {
        unsigned char c = bytes[i];
        if (c == 0x1B && i + 1 < bytes.size()) {
            unsigned char kind = bytes[i + 1];
            i += 2;
            if (kind == '[') { // CSI: parameters, then one final byte
                size_t start = i;
                while (i < bytes.size() && !((unsigned char)bytes[i] >= 0x40 && (unsigned char)bytes[i] <= 0x7E))
                    i++;
                // Wine draws a run of blanks as a move to the right.
                if (i < bytes.size() && bytes[i] == 'C') {
                    int n = atoi(bytes.substr(start, i - start).c_str());
                    text.append(n > 0 ? n : 1, ' ');
                }
            } else if (kind == ']') { // OSC: up to BEL or ST
                while (i < bytes.size() && bytes[i] != '\a' && !(bytes[i] == 0x1B && i + 1 < bytes.size()))
                    i++;
                if (i < bytes.size() && bytes[i] == 0x1B)
                    i++;
            } else if (kind == '(' || kind == ')') {
                // a character set: one byte more
            } else {
                i--;
            }
            continue;
        }
        if (c == '\r') { // Wine ends a line with CR CR LF
            size_t next = bytes.find_first_not_of('\r', i);
            if (next != std::string::npos && bytes[next] == '\n')
                continue;
        }
        text += (char)c;
    }
    return text;
}

} // namespace wine
