#pragma once
// Standard I/O of the real-mode programs: formatted and single-character
// output to standard output and error through DOS handles 1 and 2.
// Standard output is unbuffered on the console and written in 512-byte
// blocks otherwise; "\n" goes out as CR LF, as in DOS text mode.
#include <stdarg.h>
#include <stddef.h>

#define EOF (-1)

struct DosStream;
typedef struct DosStream FILE;

extern "C" {

extern FILE* const stdout;
extern FILE* const stderr;

// Conversions: %d %i %u %x %X %c %s %%, no flags, width or precision.
int printf(const char* format, ...);
int fprintf(FILE* stream, const char* format, ...);
int vfprintf(FILE* stream, const char* format, va_list args);
int fputc(int c, FILE* stream);
int fputs(const char* s, FILE* stream);
int putchar(int c);
int puts(const char* s);
int fflush(FILE* stream);

}
