// DOS text files on Linux: a drive letter stands for the directory named by
// DRIVE_<letter> (the current directory when unset).
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/textfile.h"

struct TextFile {
    int fd;
    unsigned char buffer[4096];
    int length;
    int position;
    bool ended;
    char dosPath[64];
};

namespace {

const unsigned char dosEndOfFile = 0x1A;

// "d:\dir\file.hex" -> "$DRIVE_D/dir/file.hex".
bool hostPath(const char* dosPath, char* out, size_t size)
{
    const char* rest = dosPath;
    const char* directory = ".";
    if (isalpha((unsigned char)dosPath[0]) && dosPath[1] == ':') {
        char variable[] = "DRIVE_?";
        variable[6] = (char)toupper((unsigned char)dosPath[0]);
        const char* setting = getenv(variable);
        if (setting && *setting)
            directory = setting;
        rest = dosPath + 2;
    }
    while (*rest == '\\' || *rest == '/')
        rest++;
    int n = snprintf(out, size, "%s/%s", directory, rest);
    if (n < 0 || (size_t)n >= size)
        return false;
    for (char* p = out + strlen(directory); *p; p++)
        if (*p == '\\')
            *p = '/';
    return true;
}

} // namespace

TextFile* textOpen(const char* dosPath)
{
    char path[4096];
    if (!hostPath(dosPath, path, sizeof path))
        return 0;
    // Not blocking: opening a pipe would wait for a writer that may never
    // come. Only a plain file is a DOS file; a directory, pipe or device is
    // no file to send.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return 0;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    TextFile* file = new TextFile();
    file->fd = fd;
    snprintf(file->dosPath, sizeof file->dosPath, "%s", dosPath);
    return file;
}

int textGetc(TextFile* file)
{
    for (;;) {
        if (file->ended)
            return EOF;
        if (file->position == file->length) {
            ssize_t n = read(file->fd, file->buffer, sizeof file->buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fprintf(stderr, "%s: read error: %s\n", file->dosPath, strerror(errno));
            if (n <= 0) {
                file->ended = true;
                return EOF;
            }
            file->length = (int)n;
            file->position = 0;
        }
        unsigned char c = file->buffer[file->position++];
        if (c == '\r')
            continue;
        if (c == dosEndOfFile) {
            file->ended = true;
            return EOF;
        }
        return c;
    }
}

void textClose(TextFile* file)
{
    close(file->fd);
    delete file;
}
