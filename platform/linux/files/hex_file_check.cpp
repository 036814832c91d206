// A wrong file is better found before the board is reset and prompts than
// after: the loader looks at it at the start, as it will be sent.
#include "platform/linux/files/hex_file_check.h"

#include <stdio.h>

#include "platform/common/loader/hex_looks.h"
#include "platform/common/files/dos_path_stand_in.h"
#include "platform/linux/files/text_file_path.h"
#include "platform/textfile.h"

long checkHexFileAhead(const char* dosPath)
{
    TextFile* file = textOpen(dosPath); // says itself what is wrong
    if (!file)
        return -1;
    const char* why = 0;
    long length = hexFileLength([](void* f) { return textGetc((TextFile*)f); }, file, &why);
    bool readFailed = textFailed(file);
    std::string where = textFileHostPath(file);
    textClose(file);
    if (readFailed)
        return -1;
    if (!why)
        return length;
    if (dosPathStandIn(dosPath))
        fprintf(stderr, "%s: does not look like a hex file (%s); it is sent as it is\n", where.c_str(), why);
    else
        fprintf(stderr, "%s: %s: does not look like a hex file (%s); it is sent as it is\n", dosPath, where.c_str(),
            why);
    return length;
}
