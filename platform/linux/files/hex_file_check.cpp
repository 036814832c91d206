// A wrong file is better found before the board is reset and prompts than
// after: the loader looks at it at the start, as it will be sent.
#include "platform/linux/files/hex_file_check.h"

#include <stdio.h>

#include "platform/common/loader/hex_looks.h"
#include "platform/common/files/dos_path_stand_in.h"
#include "platform/linux/files/text_file_path.h"
#include "platform/textfile.h"

void checkHexFileAhead(const char* dosPath)
{
    TextFile* file = textOpen(dosPath); // says itself what is wrong
    if (!file)
        return;
    const char* why = hexStartLooksWrong([](void* f) { return textGetc((TextFile*)f); }, file);
    std::string where = textFileHostPath(file);
    textClose(file);
    if (!why)
        return;
    if (dosPathStandIn(dosPath))
        fprintf(stderr, "%s: does not look like a hex file (%s); it is sent as it is\n", where.c_str(), why);
    else
        fprintf(stderr, "%s: %s: does not look like a hex file (%s); it is sent as it is\n", dosPath, where.c_str(),
            why);
}
