#include "platform/common/ports/port_texts.h"

std::string noLineStandsFor(int number, const char* word)
{
    return "COM" + std::to_string(number) + ": no serial " + word + " stands for this port";
}
