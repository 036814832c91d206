#pragma once

// The programs take no arguments; a user still reaches for --help and
// --version. Answers those two and refuses anything else, on standard
// output and standard error. Returns the status to end with once it has
// answered, or -1 when there is nothing to answer and the program runs.
int answerCommandLine(int argc, char** argv);
