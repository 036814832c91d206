#include "platform/common/startup/command_line_answer.h"

#include "platform/common/loader/board_verdict.h"

#include <ctype.h>
#include <string.h>

namespace {

bool startsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// A port, not a file: a device, an address on the network, a Windows port
// name. Given where FILE goes, it is refused with the form that works.
bool looksLikePort(const char* arg)
{
    if (startsWith(arg, "/dev/") || strstr(arg, "://") || startsWith(arg, "\\\\.\\"))
        return true;
    if ((arg[0] == 'C' || arg[0] == 'c') && (arg[1] == 'O' || arg[1] == 'o') && (arg[2] == 'M' || arg[2] == 'm')) {
        const char* digits = arg + 3;
        if (!*digits)
            return false;
        while (isdigit((unsigned char)*digits))
            digits++;
        return *digits == 0;
    }
    return false;
}

// A number of seconds above 0, at most a day, with up to three decimals;
// -1 when `text` is none.
long long secondsAsMs(const char* text)
{
    long long ms = 0;
    const char* p = text;
    int whole = 0;
    while (isdigit((unsigned char)*p) && whole < 6) {
        ms = ms * 10 + (*p++ - '0');
        whole++;
    }
    ms *= 1000;
    if (*p == '.') {
        p++;
        long long scale = 100;
        int decimals = 0;
        while (isdigit((unsigned char)*p) && decimals < 3) {
            ms += (*p++ - '0') * scale;
            scale /= 10;
            decimals++;
        }
        if (decimals == 0)
            return -1;
    } else if (whole == 0) {
        return -1;
    }
    if (*p || ms <= 0 || ms > 86400 * 1000LL)
        return -1;
    return ms;
}

struct Reader {
    int argc;
    char** argv;
    int next = 1;
    CommandLineAnswer answer;

    void refuse(const std::string& why)
    {
        if (answer.action != CommandAction::refuse) {
            answer.action = CommandAction::refuse;
            answer.refusal = why;
        }
    }

    // The value of option `name`: inline after '=' (or right after a short
    // option's letter), else the next argument.
    const char* value(const char* name, const char* inlineValue)
    {
        if (inlineValue)
            return inlineValue;
        if (next < argc)
            return argv[next++];
        refuse(std::string(name) + " needs a value");
        return 0;
    }

    void seconds(const char* name, const char* inlineValue, long long& ms)
    {
        const char* text = value(name, inlineValue);
        if (!text)
            return;
        ms = secondsAsMs(text);
        if (ms < 0)
            refuse(std::string(name) + " takes seconds from 0.001 to 86400 in digits, with at most three decimals, "
                                       "such as 5 or 0.5 (got \"" + text + "\")");
    }

    // A text the board's bytes are matched against: its escapes turned
    // into bytes, false when refused.
    bool boardText(const char* name, const char* inlineValue, std::string& bytes)
    {
        const char* text = value(name, inlineValue);
        if (!text)
            return false;
        std::string why;
        if (!*text) {
            refuse(std::string(name) + " takes a text that is not empty");
        } else if (!unescapeText(text, bytes, why)) {
            refuse(std::string(name) + " \"" + text + "\": " + why + "; \\r \\n \\t \\\\ and \\xHH are taken");
        } else {
            return true;
        }
        return false;
    }
};

} // namespace

CommandLineAnswer readCommandLine(int argc, char** argv, bool loader, const char* helpConvention)
{
    Reader r{argc, argv, 1, {}};
    bool help = false, version = false, list = false, optionsEnded = false;
    while (r.next < argc) {
        const char* arg = argv[r.next++];
        if (!optionsEnded && arg[0] == '-' && arg[1]) {
            const char* equals = strchr(arg, '=');
            std::string name = startsWith(arg, "--") && equals ? std::string(arg, equals - arg) : std::string(arg);
            const char* inlineValue = startsWith(arg, "--") && equals ? equals + 1 : 0;
            if (startsWith(arg, "-p") && !startsWith(arg, "--")) {
                r.answer.port = r.value("-p", arg[2] ? arg + 2 : 0);
            } else if (name == "--port") {
                r.answer.port = r.value("--port", inlineValue);
            } else if (loader && name == "--prompt-wait") {
                r.seconds("--prompt-wait", inlineValue, r.answer.promptWaitMs);
            } else if (loader && name == "--quiet-end") {
                r.seconds("--quiet-end", inlineValue, r.answer.quietEndMs);
            } else if (loader && name == "--timeout") {
                r.seconds("--timeout", inlineValue, r.answer.timeoutMs);
            } else if (loader && name == "--expect") {
                r.answer.expectGiven = r.boardText("--expect", inlineValue, r.answer.expectText);
            } else if (loader && name == "--fail") {
                std::string bytes;
                if (r.boardText("--fail", inlineValue, bytes))
                    r.answer.failTexts.push_back(bytes);
            } else if (inlineValue) {
                r.refuse(name + " takes no value");
            } else if (name == "-h" || name == "--help") {
                help = true;
            } else if (name == "--version") {
                version = true;
            } else if (loader && name == "--progress") {
                r.answer.progress = true;
            } else if (name == "--list") {
                list = true;
            } else if (name == "--") {
                optionsEnded = true;
            } else {
                r.refuse("unknown option \"" + std::string(arg) + "\"");
            }
        } else if (!optionsEnded && helpConvention && strcmp(arg, helpConvention) == 0) {
            help = true;
        } else if (!*arg) {
            r.refuse(loader ? "an empty argument names no file" : "an empty argument");
        } else if (looksLikePort(arg)) {
            r.refuse("\"" + std::string(arg) + "\" is a port: give it as -p " + arg);
        } else if (!loader) {
            r.refuse("takes no file (got \"" + std::string(arg) + "\"); the port is given with -p PORT");
        } else if (r.answer.file) {
            r.refuse("takes one file (got \"" + std::string(r.answer.file) + "\" and \"" + arg + "\")");
        } else {
            r.answer.file = arg;
        }
    }
    if (r.answer.action == CommandAction::refuse)
        return r.answer;
    if (help)
        r.answer.action = CommandAction::help;
    else if (version)
        r.answer.action = CommandAction::version;
    else if (list)
        r.answer.action = CommandAction::list;
    return r.answer;
}

void printUsage(FILE* out, const char* program, bool loader, const char* helpConvention)
{
    if (loader)
        fprintf(out,
            "usage: %s [-p PORT] [--prompt-wait SECONDS] [--quiet-end SECONDS]\n"
            "%*s[--expect TEXT] [--fail TEXT]... [--timeout SECONDS]\n"
            "%*s[--progress] [FILE]\n",
            program, (int)strlen(program) + 8, "", (int)strlen(program) + 8, "");
    else
        fprintf(out, "usage: %s [-p PORT]\n", program);
    fprintf(out, "       %s --list | -h | --help%s%s | --version\n", program,
            helpConvention ? " | " : "", helpConvention ? helpConvention : "");
}
