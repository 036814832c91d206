#include "bench/command_line.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

void readOptions(int argc, char** argv, const std::vector<BenchOption>& options, const char* usage)
{
    for (int i = 1; i < argc; i++) {
        const BenchOption* found = nullptr;
        for (const BenchOption& o : options)
            if (strcmp(argv[i], o.name) == 0 && (!o.takesValue || i + 1 < argc))
                found = &o;
        if (!found) {
            fprintf(stderr, "usage: %s %s\n", argv[0], usage);
            exit(2);
        }
        found->set(found->takesValue ? argv[++i] : nullptr);
    }
}

std::string ownPath()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, n) : "";
}

std::string ownFolder()
{
    std::string path = ownPath();
    return path.empty() ? "" : path.substr(0, path.rfind('/'));
}
