/* The least a C program on this system does: the yardstick of a start. */
#include <stdio.h>

int main(void)
{
    puts("hello");
    return 0;
}
