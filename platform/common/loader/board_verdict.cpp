#include "platform/common/loader/board_verdict.h"

namespace {

// Set while the command line is read, before main and maybe before this
// file's objects are made: the texts are made when first asked for.
struct GivenTexts {
    std::string expected;
    std::vector<std::string> failing;
};

GivenTexts& given()
{
    static GivenTexts texts;
    return texts;
}

bool expectGiven = false;
size_t longest = 0;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool unescapeText(const char* text, std::string& bytes, std::string& why)
{
    bytes.clear();
    for (const char* p = text; *p; p++) {
        if (*p != '\\') {
            bytes += *p;
            continue;
        }
        switch (p[1]) {
        case 'r': bytes += '\r'; p++; continue;
        case 'n': bytes += '\n'; p++; continue;
        case 't': bytes += '\t'; p++; continue;
        case '\\': bytes += '\\'; p++; continue;
        case 'x':
            if (hexDigit(p[2]) >= 0 && hexDigit(p[3]) >= 0) {
                bytes += (char)(hexDigit(p[2]) * 16 + hexDigit(p[3]));
                p += 3;
                continue;
            }
            why = "\\x takes two hex digits";
            return false;
        case 0: why = "a lone \\ at the end"; return false;
        default: why = std::string("no escape \\") + p[1]; return false;
        }
    }
    return true;
}

void setExpectedText(const std::string& bytes)
{
    expectGiven = true;
    given().expected = bytes;
    if (bytes.size() > longest)
        longest = bytes.size();
}

void addFailText(const std::string& bytes)
{
    given().failing.push_back(bytes);
    if (bytes.size() > longest)
        longest = bytes.size();
}

bool BoardVerdict::anyGiven()
{
    return expectGiven || !given().failing.empty();
}

BoardVerdict::Heard BoardVerdict::byteCame(unsigned char byte)
{
    recent_ += (char)byte;
    if (recent_.size() > longest)
        recent_.erase(0, recent_.size() - longest);
    for (const std::string& text : given().failing) {
        if (endsWith(recent_, text)) {
            failCame_ = true;
            return Heard::failed;
        }
    }
    if (expectGiven && endsWith(recent_, given().expected)) {
        expectedCame_ = true;
        return Heard::expected;
    }
    return Heard::nothing;
}

bool BoardVerdict::failed() const
{
    return failCame_ || (expectGiven && !expectedCame_);
}
