// Formatted output with the conversions the programs use.
#include <stdarg.h>
#include <stdio.h>

static int putNumber(FILE* stream, unsigned long value, unsigned int base, const char* digits)
{
    char text[12];
    int n = 0;
    do {
        text[n++] = digits[value % base];
        value /= base;
    } while (value != 0);
    for (int i = n - 1; i >= 0; i--)
        fputc(text[i], stream);
    return n;
}

int vfprintf(FILE* stream, const char* format, va_list args)
{
    int count = 0;
    for (const char* p = format; *p; p++) {
        if (*p != '%' || p[1] == 0) {
            fputc(*p, stream);
            count++;
            continue;
        }
        char conversion = *++p;
        switch (conversion) {
        case 'd':
        case 'i': {
            long value = va_arg(args, int);
            unsigned long magnitude = value;
            if (value < 0) {
                fputc('-', stream);
                count++;
                magnitude = 0UL - magnitude;
            }
            count += putNumber(stream, magnitude, 10, "0123456789");
            break;
        }
        case 'u':
            count += putNumber(stream, va_arg(args, unsigned int), 10, "0123456789");
            break;
        case 'x':
            count += putNumber(stream, va_arg(args, unsigned int), 16, "0123456789abcdef");
            break;
        case 'X':
            count += putNumber(stream, va_arg(args, unsigned int), 16, "0123456789ABCDEF");
            break;
        case 'c':
            fputc((unsigned char)va_arg(args, int), stream);
            count++;
            break;
        case 's':
            for (const char* s = va_arg(args, const char*); *s; s++, count++)
                fputc(*s, stream);
            break;
        default: // "%%" and anything unknown: the character itself
            fputc(conversion, stream);
            count++;
            break;
        }
    }
    return count;
}

int printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int count = vfprintf(stdout, format, args);
    va_end(args);
    return count;
}

int fprintf(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int count = vfprintf(stream, format, args);
    va_end(args);
    return count;
}
