#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace wine {

// True inside the wine tier's namespace (wine_namespace.sh, wine_tier.sh):
// /dev holds no serial device of this machine. Nothing starts Wine outside.
bool insideSafeNamespace(std::string& why);

// Points the prefix's COM1 (or COM2) at `path` (a pty the case made); ""
// leaves it pointing nowhere (a listed port whose device is missing).
void pointPort(int number, const std::string& path);

// The path of a built .exe (build/windows/<name>.exe).
std::string exePath(const std::string& name);

// A Unix path as Wine names it (drive Z: is the root).
std::string windowsPath(const std::string& unixPath);

// One of the .exe files run under Wine. Unlike the Linux runs, a COMn not
// named in `env` is left unset (Windows' own port of that name), and one
// named with "" is set but empty.
class WineProgram {
public:
    // `in`, `out`: its standard input and output (-1: /dev/null); its
    // standard error is captured. `args`: its command line after its name.
    WineProgram(const std::string& name, const std::map<std::string, std::string>& env, int in, int out,
        const std::vector<std::string>& args = {});
    ~WineProgram();
    WineProgram(const WineProgram&) = delete;
    WineProgram& operator=(const WineProgram&) = delete;

    // The exit status (Windows' code, low 8 bits), -1 when it was still
    // running after `timeoutMs` (it is then killed).
    int wait(int timeoutMs = 10000);
    bool running();
    const std::string& errors();
    bool waitForErrors(const std::string& text, int timeoutMs = 5000);

private:
    pid_t pid_ = -1;
    int errFd_ = -1;
    int status_ = -2;
    std::string errors_;
};

} // namespace wine
