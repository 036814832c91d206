// Compiled into each program with PROGRAM_NAME (its file name) and
// PACKAGE_VERSION set by the build.
#include "platform/common/program_texts.h"

#include <string.h>

namespace {

const char* const settings =
    "Settings (environment):\n"
    "  COM1 .. COM4  what stands for that serial port: a device such as\n"
    "                /dev/ttyUSB0 or /dev/serial/by-id/..., a pty, or a\n"
    "                port on the network, tcp://HOST:PORT (raw bytes) or\n"
    "                rfc2217://HOST:PORT (telnet that sets the line);\n"
    "                unset: the machine's own UART of that number\n"
    "                (/dev/ttyS0 ..), if it has one and it is not the\n"
    "                system console; set but empty: no such port.\n"
    "                The programs use the first port.\n";

const char* const drive =
    "  DRIVE_D       the directory that stands for drive d: (unset: the\n"
    "                current directory); d:\\file.hex is $DRIVE_D/file.hex,\n"
    "                found whatever the case of its name, as on DOS\n";

const char* const access =
    "\n"
    "The device must be readable and writable by the user: serial devices\n"
    "usually belong to the group dialout. One program per line: a line\n"
    "another program holds (flock or a lock file in /var/lock) is refused.\n";

bool isLoader()
{
    return strncmp(PROGRAM_NAME, "hexsend-", 8) == 0;
}

// panelctl and linkprobe end alike.
const char* const menuExitStatus =
    "Exit status:\n"
    "  0    ended with x\n"
    "  1    the serial device could not be had or failed, or the\n"
    "       keyboard input ended\n"
    "  2    an argument other than --help or --version\n"
    "  255  a write to the line failed\n";

void loaderHelp(FILE* out)
{
    const char* baud = PROGRAM_NAME + 8;
    fprintf(out,
        "usage: %s [--help | --version]\n"
        "\n"
        "Loads a hex file into a microcontroller board over the first serial\n"
        "port at %s baud, 8 data bits, no parity, 1 stop bit. It lists the\n"
        "serial ports, waits for the board's prompt \"=\", sends d:\\file.hex\n"
        "byte by byte, 10 ms apart, showing it, then stays on the line as a\n"
        "small terminal that answers every \":\" from the board with \"/2000\"\n"
        "and a carriage return. A key ends it. The builds hexsend-1200,\n"
        "hexsend-2400, hexsend-4800 and hexsend-9600 differ only in the speed.\n"
        "\n",
        PROGRAM_NAME, baud);
    fputs(settings, out);
    fputs(drive, out);
    fprintf(out,
        "\n"
        "Example:\n"
        "  COM1=/dev/ttyUSB0 DRIVE_D=~/firmware %s\n"
        "\n"
        "Exit status:\n"
        "  0  ended by a key, also after a missing file or prompt\n"
        "  1  the serial device could not be had or failed, or the keyboard\n"
        "     input ended\n"
        "  2  an argument other than --help or --version\n",
        PROGRAM_NAME);
    fputs(access, out);
    fputs("\nSee hexsend(1).\n", out);
}

void consoleHelp(FILE* out)
{
    fputs("usage: panelctl [--help | --version]\n"
          "\n"
          "Controls a character display (an HD44780-type LCD behind a serial\n"
          "interface) on the first serial port at 4800 baud, 8N1. From a menu:\n"
          "an instruction (clear, on, off, cursor shape, shift and writing\n"
          "direction) goes out as 0xFE, a 100 ms pause and its byte; e enters\n"
          "text mode, where each key goes to the display as typed until Esc;\n"
          "x ends it.\n"
          "\n",
        out);
    fputs(settings, out);
    fputs("\n"
          "Example:\n"
          "  COM1=/dev/ttyUSB0 panelctl\n"
          "\n",
        out);
    fputs(menuExitStatus, out);
    fputs(access, out);
    fputs("\nSee panelctl(1).\n", out);
}

void probeHelp(FILE* out)
{
    fputs("usage: linkprobe [--help | --version]\n"
          "\n"
          "Brings the first serial port up at 2400, 4800 or 9600 baud, 8N1\n"
          "(keys a, b, c), then sends the board a carriage return, its request\n"
          "for the prompt, on each y and shows #; x ends it.\n"
          "\n",
        out);
    fputs(settings, out);
    fputs("\n"
          "Example:\n"
          "  COM1=/dev/ttyUSB0 linkprobe\n"
          "\n",
        out);
    fputs(menuExitStatus, out);
    fputs(access, out);
    fputs("\nSee linkprobe(1).\n", out);
}

} // namespace

const char* programName()
{
    return PROGRAM_NAME;
}

const char* packageName()
{
    return "seriallink";
}

const char* packageVersion()
{
    return PACKAGE_VERSION;
}

void printProgramHelp(FILE* out)
{
    if (isLoader())
        loaderHelp(out);
    else if (strcmp(PROGRAM_NAME, "panelctl") == 0)
        consoleHelp(out);
    else
        probeHelp(out);
}
