/* The board's monitor: a banner and "=", then Intel HEX records into the
   program memory from 2000 up, a summary and ":", then "/hhhh" runs the
   program there.

   A line ends at CR or LF. Lines starting with ':' are records, and so is
   any line but a command while a load is awaited; lines starting with '/'
   are commands. A bare CR asks for the banner and "=" again, or for ":"
   while a command is awaited; a bare LF (the second half of CR LF) is
   dropped.

   Nothing the monitor says holds ':' or '=' but its prompts: the loader
   answers every ':' it sees with "/2000" and CR. */
#include "record.h"
#include "uart.h"

#ifndef BANNER
#define BANNER "\r\n8051 board, monitor ready\r\n"
#endif
/* After an unknown command ":" comes again at most this many times in a
   row, so that two programs that each answer the other cannot loop for ever. */
#define PROMPT_REPEATS 3
/* The longest command kept; the rest of a longer one is dropped. */
#define COMMAND_KEPT 40

enum { awaitingLoad, loading, awaitingCommand };
enum { lineNone, lineRecord, lineCommand, lineOther };

static unsigned char phase;
static unsigned char lineKind;
static __xdata char command[COMMAND_KEPT + 1];
static unsigned char commandLength;
static unsigned char commandCut;
static unsigned int records;
static unsigned int faults;
static unsigned long bytesLoaded;
static unsigned char repeatsLeft;

static void counted(unsigned long n, const char *one, const char *many)
{
    uartNumber(n);
    uartPut(' ');
    uartText(n == 1 ? one : many);
}

static void greet(void)
{
    phase = awaitingLoad;
    uartText(BANNER);
    uartPut('=');
}

static void commandPrompt(void)
{
    if (repeatsLeft == 0)
        return;
    --repeatsLeft;
    uartPut(':');
}

/* The command as received, as a terminal would show it; ':' and '=' as '.',
   since either would read as a prompt at the far end. */
static void echoCommand(void)
{
    unsigned char i;
    for (i = 0; i != commandLength; ++i) {
        char c = command[i];
        uartPut(c < ' ' || c > '~' || c == ':' || c == '=' ? '.' : c);
    }
    if (commandCut)
        uartText("...");
}

static void unknownCommand(void)
{
    echoCommand();
    uartText("\r\n");
    if (commandLength) {
        uartText("unknown command \"");
        echoCommand();
        uartText("\"\r\n");
    }
    /* While a load is awaited the board wants records, not commands: no ":". */
    if (phase == awaitingCommand)
        commandPrompt();
}

static signed char digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

static void run(void)
{
    unsigned int address = 0;
    unsigned char i;
    signed char d;

    if (commandCut || commandLength < 2 || commandLength > 5) {
        unknownCommand();
        return;
    }
    for (i = 1; i != commandLength; ++i) {
        d = digitValue(command[i]);
        if (d < 0) {
            unknownCommand();
            return;
        }
        address = address << 4 | d;
    }
    echoCommand();
    uartText("\r\n");
    uartFlush();
    ((void (*)(void))address)();
    /* A program that returns (sdcc's start-up clears the internal RAM, and
       with it the way back: the return lands at 0000, the monitor's start)
       finds the monitor greeting again. */
    greet();
}

static void takeRecord(void)
{
    unsigned char fault = recordEnd();

    if (phase != loading) {
        phase = loading;
        records = 0;
        faults = 0;
        bytesLoaded = 0;
    }
    ++records;
    if (fault != faultNone) {
        ++faults;
        uartText("bad record ");
        uartNumber(records);
        uartText(" (");
        uartText(faultName(fault));
        uartText(")\r\n");
        return;
    }
    if (recordType == recordData) {
        bytesLoaded += recordLength;
    } else if (recordType == recordEndOfFile) {
        uartText("loaded ");
        counted(bytesLoaded, "byte", "bytes");
        uartText(" in ");
        counted(records, "record", "records");
        uartText(", ");
        counted(faults, "error", "errors");
        uartText("\r\n");
        phase = awaitingCommand;
        repeatsLeft = PROMPT_REPEATS;
        commandPrompt();
    }
}

static void lineStart(unsigned char c)
{
    if (c == ':') {
        /* The first record of a load: the earlier load's state goes. */
        if (phase != loading)
            recordNewLoad();
        lineKind = lineRecord;
        recordBegin(0);
        return;
    }
    if (c == '/' || phase == awaitingCommand) {
        lineKind = c == '/' ? lineCommand : lineOther;
        command[0] = c;
        commandLength = 1;
        commandCut = 0;
        return;
    }
    if (phase != loading)
        recordNewLoad();
    lineKind = lineRecord;
    recordBegin(1);
}

static void lineEnd(unsigned char c)
{
    unsigned char kind = lineKind;
    lineKind = lineNone;
    switch (kind) {
    case lineRecord:
        takeRecord();
        return;
    case lineCommand:
        run();
        return;
    case lineOther:
        unknownCommand();
        return;
    }
    /* An empty line. */
    if (c == '\n')
        return;
    if (phase == awaitingCommand) {
        commandLength = 0;
        commandCut = 0;
        unknownCommand();
        return;
    }
    greet();
}

void main(void)
{
    unsigned char c;

    uartInit();
    greet();
    for (;;) {
        c = uartGet();
        if (c == '\r' || c == '\n') {
            lineEnd(c);
        } else if (lineKind == lineNone) {
            lineStart(c);
        } else if (lineKind == lineRecord) {
            recordChar(c);
        } else if (commandLength < COMMAND_KEPT) {
            command[commandLength++] = c;
        } else {
            commandCut = 1;
        }
    }
}
