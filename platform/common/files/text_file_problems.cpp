#include "platform/common/files/text_file_problems.h"

#include <stdio.h>

#include "platform/common/console/shown_text.h"
#include "platform/common/events/failure_told.h"

std::string textFileNamed(const char* dosPath, const char* standIn, const std::string& hostPath)
{
    // A path that stands for itself (a drive letter of the system's own) is
    // named once.
    return standIn || hostPath == dosPath ? hostPath : std::string(dosPath) + ": " + hostPath;
}

void tellTextFileProblem(const std::string& problem)
{
    static std::string told;
    if (problem != told)
        fprintf(stderr, "%s\n", shownText(problem.c_str()).c_str());
    told = problem;
    failureTold();
}
