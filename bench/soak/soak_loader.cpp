#include "bench/soak/soak_loader.h"

#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "bench/soak/proc_sample.h"

namespace {

void openPty(int& master, int& slave, std::string& path)
{
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error("cannot create a pty");
    path = ptsname(master);
    slave = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        throw std::runtime_error("cannot open a pty's slave side");
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

} // namespace

SoakLoader::SoakLoader()
{
    std::string consolePath, linePath;
    openPty(consoleMaster_, consoleSlave_, consolePath);
    openPty(lineMaster_, lineSlave_, linePath);
    termios tio;
    tcgetattr(consoleSlave_, &tio);
    tio.c_oflag &= ~OPOST; // the bytes shown, unchanged
    tcsetattr(consoleSlave_, TCSANOW, &tio);
    tcgetattr(lineSlave_, &tio);
    cfmakeraw(&tio);
    tcsetattr(lineSlave_, TCSANOW, &tio);

    char pattern[] = "/tmp/hexsend-soak-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp");
    drive_ = pattern;
    close(open((drive_ + "/file.hex").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));

    std::string program = std::string(SOAK_BIN_DIR) + "/hexsend-9600";
    std::string errors = drive_ + "/stderr";
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        setsid();
        dup2(consoleSlave_, 0);
        dup2(consoleSlave_, 1);
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        setenv("COM1", linePath.c_str(), 1);
        setenv("COM2", "", 1);
        setenv("COM3", "", 1);
        setenv("COM4", "", 1);
        setenv("DRIVE_D", drive_.c_str(), 1);
        execl(program.c_str(), program.c_str(), (char*)0);
        _exit(127);
    }
}

SoakLoader::~SoakLoader()
{
    if (pid_ > 0 && waitpid(pid_, 0, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, 0, 0);
    }
    for (int fd : {consoleMaster_, consoleSlave_, lineMaster_, lineSlave_})
        close(fd);
    unlink((drive_ + "/file.hex").c_str());
    unlink((drive_ + "/stderr").c_str());
    rmdir(drive_.c_str());
}

int SoakLoader::finish()
{
    if (write(consoleMaster_, "k", 1) != 1)
        return -1;
    long long end = monotonicUs() + 5000000;
    char drain[4096];
    while (monotonicUs() < end) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        while (read(consoleMaster_, drain, sizeof drain) > 0) {
        }
        usleep(1000);
    }
    return -1;
}

std::string SoakLoader::errors() const
{
    std::string text;
    int fd = open((drive_ + "/stderr").c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    if (fd >= 0)
        close(fd);
    return text;
}
