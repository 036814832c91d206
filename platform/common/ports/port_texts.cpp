#include "platform/common/ports/port_texts.h"

#include <stdio.h>

#include "platform/common/console/shown_text.h"

std::string noLineStandsFor(int number, const char* word)
{
    return "COM" + std::to_string(number) + ": no serial " + word + " stands for this port";
}

void sayOfPort(const ComPort& com, const std::string& what)
{
    fprintf(stderr, "COM%d (%s): %s\n", com.number, shownText(com.standsFor.c_str()).c_str(), what.c_str());
}
