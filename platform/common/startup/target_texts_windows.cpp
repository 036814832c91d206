// The help's Windows forms: COM port names, the ports Windows lists,
// folders with drive letters, cmd's way of setting a variable.
#include "platform/common/startup/target_texts.h"

namespace {

const TargetTexts texts = {
    "  COM1 .. COM4  what stands for that serial port: a Windows port name\n"
    "                such as COM3 or \\\\.\\COM12, or a port on the network,\n"
    "                tcp://HOST:PORT (raw bytes) or rfc2217://HOST:PORT\n"
    "                (telnet that sets the line); unset: the Windows port\n"
    "                of that name, if Windows lists it; set but empty: no\n"
    "                such port. The programs use the first port.\n",

    "  DRIVE_D       the folder that stands for drive d: (unset: drive d:\n"
    "                itself); d:\\file.hex is %DRIVE_D%\\file.hex\n",

    "  --list        the serial ports Windows lists, and what COM1 .. COM4\n"
    "                stand for now\n",

    "\n"
    "One program per port: a port another program holds is refused.\n",

    "console",

    "  %s -p COM3\n"
    "  set COM1=COM3\n"
    "  %s\n",

    "  %s -p COM3 C:\\firmware\\blink.hex\n"
    "  set COM1=COM3\n"
    "  set DRIVE_D=C:\\firmware\n"
    "  %s\n",

    "\nSee README.txt.\n",

    "/?",
};

} // namespace

const TargetTexts& targetTexts()
{
    return texts;
}
