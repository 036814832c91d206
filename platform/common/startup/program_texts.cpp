// Compiled into each program with its row of the program table (see
// program_texts.h) and PACKAGE_VERSION set by the build.
#include "platform/common/startup/program_texts.h"

#include "platform/common/startup/command_line_answer.h"
#include "platform/common/lines/line_params.h"
#include "platform/common/loader/loader_defaults.h"
#include "platform/common/startup/target_texts.h"

namespace {

// The speed the program's build sets its line to; asked for before main
// runs (the command line is read then), so not a static.
unsigned programBaud()
{
#ifdef PROGRAM_LINE_PARAM
    return decodeLineParams(PROGRAM_LINE_PARAM).baud;
#else
    return 0; // set otherwise, by the program itself
#endif
}

// "Settings (environment):" and what follows it, the same on every target
// but for the forms.
void printSettings(FILE* out)
{
    fputs("Settings (environment):\n", out);
    fputs(targetTexts().settings, out);
}

// The arguments all programs take.
void printPortArguments(FILE* out)
{
    fputs("Arguments:\n"
          "  -p PORT       the serial port, in any form COM1 takes (below); wins\n"
          "                over COM1\n",
        out);
    fputs(targetTexts().listArgument, out);
}

// The German texts the programs have from DOS, and what they say.
const char* const portReportText =
    "  Port #0: 3F8               port 0 and its I/O base (0: none)\n"
    "  Anzahl der Ports: 1        number of ports\n"
    "  Fehler: beim Schreiben auf SER0.\n"
    "                             error: a write to port 0 failed\n";

// panelctl and linkprobe end alike.
const char* const menuExitStatus =
    "Exit status:\n"
    "  0    ended with x\n"
    "  1    the serial device could not be had or failed, or the\n"
    "       keyboard input ended\n"
    "  2    an argument refused\n"
    "  255  a write to the line failed\n";

void menuHelpTop(FILE* out, const char* what)
{
    printUsage(out, PROGRAM_NAME, false, targetTexts().helpConvention);
    fputs("\n", out);
    fputs(what, out);
    fputs("\n", out);
    printPortArguments(out);
    fputs("\n", out);
}

void menuHelpEnd(FILE* out)
{
    printSettings(out);
    fputs("\nMessages (in German, as on DOS):\n", out);
    fputs(portReportText, out);
    fputs("\nExample:\n", out);
    fprintf(out, targetTexts().menuExample, PROGRAM_NAME, PROGRAM_NAME);
    fputs("\n", out);
    fputs(menuExitStatus, out);
    fputs(targetTexts().access, out);
    fprintf(out, targetTexts().seeAlso, PROGRAM_NAME);
}

void loaderHelp(FILE* out)
{
    printUsage(out, PROGRAM_NAME, true, targetTexts().helpConvention);
    fprintf(out,
        "\n"
        "Loads a hex file into a microcontroller board over the first serial\n"
        "port at %u baud, 8 data bits, no parity, 1 stop bit. It lists the\n"
        "serial ports, waits for the board's prompt \"=\", sends the file\n"
        "(FILE, else d:\\file.hex) byte by byte, 10 ms apart, showing it, then\n"
        "stays on the line as a small terminal that answers every \":\" from\n"
        "the board with \"/2000\" and a carriage return. A key ends it. The\n"
        "builds %s\n"
        "differ only in the speed.\n"
        "\n",
        programBaud(), LOADER_BUILDS);
    printPortArguments(out);
    fprintf(out,
        "  FILE          the hex file to send; wins over d:\\file.hex\n"
        "  --prompt-wait SECONDS\n"
        "                give up the wait for the prompt after this long\n"
        "  --quiet-end SECONDS\n"
        "                end the terminal step once the board has been\n"
        "                quiet this long\n"
        "                On a %s only a key ends either, unless given;\n"
        "                with standard input at its end (a script) they end\n"
        "                after %g s and %g s unless given.\n"
        "  --expect TEXT once the file went out, end as soon as the board's\n"
        "                bytes contain TEXT (status 0); if the run ends\n"
        "                otherwise, status 3\n"
        "  --fail TEXT   end as soon as the board's bytes after the transfer\n"
        "                contain TEXT (status 3); may be given more than once\n"
        "                TEXT is matched as bytes, case and all; \\r \\n \\t \\\\\n"
        "                and \\xHH stand for a byte\n"
        "  --timeout SECONDS\n"
        "                end the whole run after this long, as a key would\n"
        "  --progress    with standard error not a terminal (a CI log), a\n"
        "                line at each tenth of the file; on a terminal the\n"
        "                progress is shown anyway, on standard error\n"
        "\n",
        targetTexts().keyboard, defaultPromptWaitMs / 1000.0, defaultQuietEndMs / 1000.0);
    printSettings(out);
    fputs(targetTexts().drive, out);
    fputs("\nMessages (in German, as on DOS):\n", out);
    fputs(portReportText, out);
    fputs("  Fehler: HexFile nicht geoeffnet, kein Prompt.\n"
          "                             error: hex file not opened, or no prompt:\n"
          "                             nothing was sent\n",
        out);
    fputs("\nExample:\n", out);
    fprintf(out, targetTexts().loaderExample, PROGRAM_NAME, PROGRAM_NAME);
    fputs("\n"
        "Exit status:\n"
        "  0  loaded: the board prompted and every byte of the file went out\n"
        "     (on a port on the network: the server acknowledged every byte),\n"
        "     and with --expect, the expected text came\n"
        "  1  not loaded: no port, no prompt (a key or a bound ended the\n"
        "     wait), no file, a failed write, bytes the server did not take,\n"
        "     --timeout before the file had gone out; or the serial device\n"
        "     could not be had or failed\n"
        "  2  an argument refused\n"
        "  3  loaded, but the board's verdict failed: a --fail text came, or\n"
        "     the --expect text did not\n",
        out);
    fputs(targetTexts().access, out);
    fprintf(out, targetTexts().seeAlso, "hexsend");
}

void consoleHelp(FILE* out)
{
    menuHelpTop(out,
        "Controls a character display (an HD44780-type LCD behind a serial\n"
        "interface) on the first serial port at 4800 baud, 8N1. From a menu:\n"
        "an instruction (clear, on, off, cursor shape, shift and writing\n"
        "direction) goes out as 0xFE, a 100 ms pause and its byte; e enters\n"
        "text mode, where each key goes to the display as typed until Esc;\n"
        "x ends it.\n");
    menuHelpEnd(out);
}

void probeHelp(FILE* out)
{
    menuHelpTop(out,
        "Brings the first serial port up at 2400, 4800 or 9600 baud, 8N1\n"
        "(keys a, b, c), then sends the board a carriage return, its request\n"
        "for the prompt, on each y and shows #; x ends it.\n");
    menuHelpEnd(out);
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

bool programIsLoader()
{
    return PROGRAM_KIND == ProgramKind::loader;
}

void printProgramHelp(FILE* out)
{
    switch (PROGRAM_KIND) {
    case ProgramKind::loader: loaderHelp(out); break;
    case ProgramKind::console: consoleHelp(out); break;
    case ProgramKind::probe: probeHelp(out); break;
    }
}
