// DOS text files on Windows: a drive letter stands for the directory named
// by DRIVE_<letter> when that is set, else for itself.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "platform/common/files/dos_path_rules.h"
#include "platform/common/files/dos_path_stand_in.h"
#include "platform/common/files/dos_text.h"
#include "platform/common/files/text_file_problems.h"
#include "platform/textfile.h"
#include "platform/windows/files/text_file_read.h"
#include "platform/windows/system/system_message.h"

struct TextFile final : DosText::Source {
    HANDLE handle = 0;
    DosText text;
    std::string dosPath;

    long read(unsigned char* into, unsigned long size) override
    {
        DWORD n = 0;
        if (!ReadFile(handle, into, (DWORD)size, &n, 0)) {
            fprintf(stderr, "%s: read error: %s\n", dosPath.c_str(), systemMessage(GetLastError()).c_str());
            return -1;
        }
        return (long)n;
    }
};

namespace {

// Where `dosPath` is; "" with `problem` set when its drive's setting names
// no directory, or unset, the drive is not there.
std::string hostPath(const char* dosPath, std::string& problem)
{
    char letter = dosDriveLetter(dosPath);
    if (!letter)
        return dosPath;
    std::string variable = dosDriveSetting(letter);
    const char* setting = getenv(variable.c_str());
    if (!setting || !*setting) {
        // The drive itself: a PC that has no such drive is the common case
        // (file.hex came from a DOS machine's disk), so the setting is named.
        const char root[] = {letter, ':', '\\', 0};
        if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR) {
            problem = std::string("there is no drive ") + letter + ":; set " + variable +
                      " to the folder that stands for it";
            return "";
        }
        return dosPath;
    }
    std::string named = variable + "=" + setting;
    DWORD attributes = GetFileAttributesA(setting);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        problem = named + ": no such directory";
        return "";
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        problem = named + ": not a directory";
        return "";
    }
    std::string path = setting;
    const char* rest = dosPath + 2;
    if (!path.empty() && path.back() != '\\' && path.back() != '/' && *rest != '\\' && *rest != '/')
        path += '\\';
    return path + rest;
}

std::string openReason(DWORD err)
{
    switch (err) {
    case ERROR_FILE_NOT_FOUND: return "no such file";
    case ERROR_PATH_NOT_FOUND: return "no such directory";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_NOT_READY: return "no disk in the drive";
    default: return systemMessage(err);
    }
}

} // namespace

namespace {
bool lastReadWhole = false;
}

TextFile* textOpen(const char* dosPath)
{
    lastReadWhole = false;
    // An empty drive is a message here, not a dialog asking for a disk.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    std::string problem;
    const char* standIn = dosPathStandIn(dosPath);
    std::string path = standIn ? standIn : hostPath(dosPath, problem);
    if (!problem.empty()) {
        tellTextFileProblem(std::string(dosPath) + ": " + problem);
        return 0;
    }
    std::string named = textFileNamed(dosPath, standIn, path);
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        tellTextFileProblem(named + ": a directory, not a file");
        return 0;
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) {
        tellTextFileProblem(named + ": " + openReason(GetLastError()));
        return 0;
    }
    // Only a file on a disk is a DOS file: not a device (COM1, CON), not a pipe.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        tellTextFileProblem(named + ": not a plain file");
        return 0;
    }
    TextFile* file = new TextFile();
    file->handle = h;
    file->dosPath = standIn ? path : std::string(dosPath);
    return file;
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
    CloseHandle(file->handle);
    delete file;
}
