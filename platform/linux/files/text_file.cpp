// DOS text files on Linux: a drive letter stands for the directory named by
// DRIVE_<letter> (the current directory when unset), and names are found
// whatever their case, as DOS finds them.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/common/files/dos_text.h"
#include "platform/common/files/text_file_problems.h"
#include "platform/linux/files/dos_path.h"
#include "platform/common/files/dos_path_stand_in.h"
#include "platform/linux/files/text_file_path.h"
#include "platform/linux/files/text_file_read.h"
#include "platform/linux/system/missing_path.h"
#include "platform/textfile.h"

struct TextFile final : DosText::Source {
    int fd = -1;
    DosText text;
    std::string name; // for a message: the DOS path and where it is, or the file as given
    std::string hostPath;

    long read(unsigned char* into, unsigned long size) override
    {
        for (;;) {
            ssize_t n = ::read(fd, into, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fprintf(stderr, "%s: read error: %s\n", name.c_str(), strerror(errno));
            return n < 0 ? -1 : (long)n;
        }
    }
};

namespace {

// Why a file of this kind cannot be read as a DOS file; 0 when it can.
const char* notPlainReason(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return "a directory, not a file";
    if (S_ISFIFO(st.st_mode))
        return "a FIFO, not a file";
    if (!S_ISREG(st.st_mode))
        return "not a plain file";
    return 0;
}

// Why the file at `path` cannot be read as a DOS file; "" when it can,
// and `fd` is then the file, opened.
std::string openPlainFile(const std::string& path, int& fd)
{
    // Only a plain file is a DOS file, and anything else is refused before
    // it is opened: opening a device acts on it (a serial port raises its
    // modem lines, a terminal may become the program's controlling one).
    // The check on the open file stands for one swapped in meanwhile; not
    // blocking, so that a pipe put there cannot hold the open.
    struct stat st;
    fd = -1;
    if (stat(path.c_str(), &st) == 0 && notPlainReason(st))
        return notPlainReason(st);
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        if (err == EACCES)
            return "permission denied";
        return missingPathReason(path.c_str(), err);
    }
    const char* reason = fstat(fd, &st) != 0 ? strerror(errno) : notPlainReason(st);
    if (reason) {
        close(fd);
        fd = -1;
        return reason;
    }
    fcntl(fd, F_SETFL, 0); // blocking again; the open set no other status flag
    return "";
}

} // namespace

namespace {
bool lastReadWhole = false;
}

TextFile* textOpen(const char* dosPath)
{
    lastReadWhole = false;
    // The program says only that the file was not opened; this line says
    // which file on this machine, and why.
    DosPathLookup found;
    const char* standIn = dosPathStandIn(dosPath);
    if (standIn)
        found.hostPath = standIn;
    else
        found = lookUpDosPath(dosPath);
    if (!found.problem.empty()) {
        tellTextFileProblem(std::string(dosPath) + ": " + found.problem);
        return 0;
    }
    int fd;
    std::string reason = openPlainFile(found.hostPath, fd);
    if (!reason.empty()) {
        tellTextFileProblem(textFileNamed(dosPath, standIn, found.hostPath) + ": " + reason);
        return 0;
    }
    TextFile* file = new TextFile();
    file->fd = fd;
    file->name = textFileNamed(dosPath, standIn, found.hostPath);
    file->hostPath = found.hostPath;
    return file;
}

std::string textFileHostPath(const TextFile* file)
{
    return file->hostPath;
}

int textGetc(TextFile* file)
{
    return file->text.next(*file);
}

int textFailed(TextFile* file)
{
    return file->text.failed();
}

bool textLastReadWhole()
{
    return lastReadWhole;
}

void textClose(TextFile* file)
{
    lastReadWhole = file->text.readWhole();
    close(file->fd);
    delete file;
}
