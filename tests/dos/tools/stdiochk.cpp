// STDIOCHK.COM: standard output over more than one 512-byte block, the
// conversions the programs use, a line on standard error, then exit(-1).
#include <stdio.h>
#include <stdlib.h>

int main()
{
    for (int i = 0; i < 40; i++)
        printf("line %d: %s\n", i, "0123456789abcdef");
    printf("%i %d %X %c %s %u %x %%\n", -42, 0, 0x3F8, 'z', "str", 4000000000u, 255);
    fprintf(stderr, "to the screen\n");
    exit(-1);
}
