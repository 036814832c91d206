#include "platform/common/console/key_tests.h"

#include <stdio.h>
#include <stdlib.h>

void keyboardEndedExit()
{
    fflush(stdout);
    fprintf(stderr, "keyboard input ended\n");
    exit(1);
}
