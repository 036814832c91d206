// The platform seam on the simulated PC: every primitive goes to pc().
#include "console/console.h"
#include "platform/loader_waits.h"
#include "platform/pc.h"
#include "platform/textfile.h"
#include "tests/simpc/sim_pc.h"

using simpc::pc;

unsigned short biosComBase(int index) { return pc().tableRead(index); }

void biosComInit(int port, unsigned char param) { pc().comInit(port, param); }

unsigned char portIn(unsigned short address) { return pc().in(address); }

void portOut(unsigned short address, unsigned char value) { pc().out(address, value); }

void absentPortTested() { pc().absentPortTested(); }

int kbhit() { return pc().keyWaiting() ? 1 : 0; }

int getch() { return pc().takeKey(); }

void putch(int c) { pc().putch(c); }

void delay(unsigned int ms) { pc().delay(ms); }

// The simulated PC has one file; the handle only has to be non-null.
struct TextFile {
};
static TextFile theFile;

TextFile* textOpen(const char* dosPath) { return pc().openText(dosPath) ? &theFile : nullptr; }

int textGetc(TextFile*) { return pc().getText(); }

int textFailed(TextFile*) { return 0; }

void textClose(TextFile*) { pc().closeText(); }

// As on a PC: only a key ends the loader's waits.
void loaderStarts(const char*) {}

void promptWaitBegins() {}

void terminalStepBegins() {}

void boardByteCame() {}

int waitRanOut() { return 0; }

int lineDelivered() { return 1; }
int boardVerdictFailed() { return 0; }
