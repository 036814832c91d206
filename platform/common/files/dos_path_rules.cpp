#include "platform/common/files/dos_path_rules.h"

#include <ctype.h>
#include <string.h>

char dosDriveLetter(const char* dosPath)
{
    if (isalpha((unsigned char)dosPath[0]) && dosPath[1] == ':')
        return (char)toupper((unsigned char)dosPath[0]);
    return 0;
}

std::string dosDriveSetting(char letter)
{
    return std::string("DRIVE_") + letter;
}

bool nextDosName(const char*& rest, std::string& name)
{
    while (*rest == '\\' || *rest == '/')
        rest++;
    size_t length = strcspn(rest, "\\/");
    if (length == 0)
        return false;
    name.assign(rest, length);
    rest += length;
    return true;
}

bool sameDosName(const char* a, const char* b)
{
    for (; *a && *b; a++, b++)
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b))
            return false;
    return *a == *b;
}
