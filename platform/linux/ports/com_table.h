#pragma once
#include "platform/common/ports/com_table.h"
#include "platform/linux/lines/com_port.h"

// COM1..COM4 on Linux: what each COMn setting names, made into a line of
// its kind when the port is first looked at (`comTable`); the questions
// asked of the table are platform/common's.
