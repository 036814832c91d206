#include "platform/windows/console/console_screen.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "platform/common/console/pc_glyphs.h"

namespace {

HANDLE screen = 0;          // the console's output, 0 when there is none
bool stdoutConsole = false;
HANDLE drawer = 0;          // the thread that draws what standard output gets
HANDLE pipeRead = 0;
bool stderrRouted = false;

// What the screen shows for each byte, in UTF-16.
struct Glyphs {
    WCHAR text[256][3];
    int length[256];
    Glyphs()
    {
        for (int b = 0; b < 256; b++) {
            const char* glyph = pcGlyph((unsigned char)b);
            if (!glyph) {
                text[b][0] = (WCHAR)b;
                length[b] = 1;
            } else {
                length[b] = MultiByteToWideChar(CP_UTF8, 0, glyph, -1, text[b], 3) - 1;
                if (length[b] < 1) {
                    text[b][0] = L'?';
                    length[b] = 1;
                }
            }
        }
    }
};

const Glyphs& glyphs()
{
    static Glyphs table;
    return table;
}

bool drawOn(HANDLE console, const char* bytes, size_t length)
{
    const Glyphs& g = glyphs();
    WCHAR wide[1024];
    size_t used = 0;
    for (size_t i = 0; i <= length; i++) {
        if (i == length || used + 2 > sizeof wide / sizeof wide[0]) {
            DWORD written = 0;
            if (used && !WriteConsoleW(console, wide, (DWORD)used, &written, 0))
                return false;
            used = 0;
            if (i == length)
                break;
        }
        unsigned char b = (unsigned char)bytes[i];
        for (int k = 0; k < g.length[b]; k++)
            wide[used++] = g.text[b][k];
    }
    return true;
}

DWORD WINAPI drawStdout(void*)
{
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(pipeRead, buffer, sizeof buffer, &got, 0) && got > 0)
        drawOn(screen, buffer, got);
    return 0;
}

bool isConsole(HANDLE h)
{
    DWORD mode;
    return h && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

// The C library writes standard output with WriteFile in the console's
// code page; a pipe in between hands every byte to the drawing thread
// instead, and standard error on the same console joins it there, so the
// two keep their order.
void drawStdoutThroughPipe(bool stderrToo)
{
    HANDLE pipeWrite = 0;
    if (!CreatePipe(&pipeRead, &pipeWrite, 0, 4096))
        return;
    int fd = _open_osfhandle((intptr_t)pipeWrite, _O_WRONLY | _O_BINARY);
    if (fd < 0 || _dup2(fd, 1) != 0 || (stderrToo && _dup2(fd, 2) != 0)) {
        CloseHandle(pipeRead);
        return;
    }
    _close(fd);
    stderrRouted = stderrToo;
    drawer = CreateThread(0, 0, drawStdout, 0, 0, 0);
}

// The console's own output: fd 1's handle goes when fd 1 is replaced.
HANDLE openScreen()
{
    HANDLE h = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
        OPEN_EXISTING, 0, 0);
    return isConsole(h) ? h : 0;
}

} // namespace

void screenStart()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    screen = openScreen();
    if (screen && isConsole(out)) {
        stdoutConsole = true;
        drawStdoutThroughPipe(isConsole(err));
        _setmode(1, _O_BINARY); // "\n" stays one byte; the console starts the new line
        setvbuf(stdout, 0, _IONBF, 0);
        return;
    }
    // Redirected: exactly the bytes, as a DOS program's 512-byte blocks.
    _setmode(1, _O_BINARY);
    static char buffer[512];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

bool stdoutIsConsole()
{
    return stdoutConsole;
}

bool screenDraw(const char* bytes, size_t length)
{
    if (!screen)
        return false;
    if (stdoutConsole) {
        // Behind what standard output has sent already.
        fflush(stdout);
        return fwrite(bytes, 1, length, stdout) == length;
    }
    return drawOn(screen, bytes, length);
}

void screenFlush()
{
    fflush(stdout);
    if (!drawer)
        return;
    // The drawing thread ends once every writer of the pipe has closed.
    fflush(stderr);
    _close(1);
    if (stderrRouted)
        _close(2);
    WaitForSingleObject(drawer, 2000);
    drawer = 0;
}
