#include "platform/common/console/key_tests.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/common/events/failure_told.h"

void keyboardEndedExit()
{
    fflush(stdout);
    // After a failure already told (no port, say), the keyboard's end is
    // only why the program stops here: worded so, not as the cause.
    fputs(aFailureWasTold() ? "keyboard input ended as well, so the program ends here\n" : "keyboard input ended\n",
        stderr);
    exit(1);
}
