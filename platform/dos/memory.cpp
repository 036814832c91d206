// Block copies and fills, which the compiler calls for array set-up and
// struct copies. String instructions: DS = ES in a .COM program.
#include <string.h>

void* memcpy(void* dest, const void* src, size_t n)
{
    void* d = dest;
    asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
    return dest;
}

void* memmove(void* dest, const void* src, size_t n)
{
    if (dest <= src || (const char*)src + n <= (char*)dest)
        return memcpy(dest, src, n);
    // Overlapping with the destination above: copy from the end down.
    char* d = (char*)dest + n - 1;
    const char* s = (const char*)src + n - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    return dest;
}

void* memset(void* dest, int c, size_t n)
{
    void* d = dest;
    asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
    return dest;
}

int memcmp(const void* a, const void* b, size_t n)
{
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    for (size_t i = 0; i < n; i++)
        if (x[i] != y[i])
            return x[i] - y[i];
    return 0;
}

size_t strlen(const char* s)
{
    size_t n = 0;
    while (s[n])
        n++;
    return n;
}
