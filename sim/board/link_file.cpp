#include "sim/board/link_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

bool writeLinkFile(const std::string& path, const std::string& text, std::string& error)
{
    std::string temp = path + ".tmp." + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "w");
    if (!f) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fputs((text + "\n").c_str(), f) >= 0;
    written = std::fclose(f) == 0 && written;
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
