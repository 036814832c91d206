// A wrong file is better found before the board is reset and prompts than
// after: the loader looks at it at the start, as it will be sent.
#include "platform/linux/files/hex_file_check.h"

#include <stdio.h>

#include "platform/common/hex_looks.h"
#include "platform/common/dos_path_stand_in.h"
#include "platform/linux/files/text_file_path.h"
#include "platform/textfile.h"

namespace {

// Enough to judge a file by its start, far more than a header line.
const size_t lookedAt = 64 * 1024;

} // namespace

void checkHexFileAhead(const char* dosPath)
{
    TextFile* file = textOpen(dosPath); // says itself what is wrong
    if (!file)
        return;
    static unsigned char start[lookedAt];
    size_t length = 0;
    int c;
    while (length < lookedAt && (c = textGetc(file)) != EOF)
        start[length++] = (unsigned char)c;
    std::string where = textFileHostPath(file);
    textClose(file);
    const char* why = hexLooksWrong(start, length);
    if (!why)
        return;
    if (dosPathStandIn(dosPath))
        fprintf(stderr, "%s: does not look like a hex file (%s); it is sent as it is\n", where.c_str(), why);
    else
        fprintf(stderr, "%s: %s: does not look like a hex file (%s); it is sent as it is\n", dosPath, where.c_str(),
            why);
}
