// The help's Linux forms: devices under /dev, the group that may open
// them, the lock files other serial tools see.
#include "platform/common/startup/target_texts.h"

namespace {

const TargetTexts texts = {
    "  COM1 .. COM4  what stands for that serial port: a device such as\n"
    "                /dev/ttyUSB0 or /dev/serial/by-id/..., a pty, or a\n"
    "                port on the network, tcp://HOST:PORT (raw bytes) or\n"
    "                rfc2217://HOST:PORT (telnet that sets the line);\n"
    "                unset: the machine's own UART of that number\n"
    "                (/dev/ttyS0 ..), if it has one and it is not the\n"
    "                system console; set but empty: no such port.\n"
    "                The programs use the first port.\n",

    "  DRIVE_D       the directory that stands for drive d: (unset: the\n"
    "                current directory); d:\\file.hex is $DRIVE_D/file.hex,\n"
    "                found whatever the case of its name, as on DOS\n",

    "  --list        the serial devices this machine has, and what COM1 ..\n"
    "                COM4 stand for now\n",

    "\n"
    "The device must be readable and writable by the user: serial devices\n"
    "usually belong to the group dialout. One program per line: a line\n"
    "another program holds (flock or a lock file in /var/lock) is refused.\n",

    "terminal",

    "  %s -p /dev/ttyUSB0\n"
    "  COM1=/dev/ttyUSB0 %s\n",

    "  %s -p /dev/ttyUSB0 ~/firmware/blink.hex\n"
    "  COM1=/dev/ttyUSB0 DRIVE_D=~/firmware %s\n",

    "\nSee %s(1).\n",

    0, // /? is a path here
};

} // namespace

const TargetTexts& targetTexts()
{
    return texts;
}
