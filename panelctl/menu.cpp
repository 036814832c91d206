#include <stdio.h>

#include "panelctl/menu.h"

void dispMenu()
{
    printf("\n\n\te ... enter text\n");
    printf("\tc ... clear LCD screen\n");
    printf("\tf ... turn off LCD\n");
    printf("\tn ... turn on LCD\n");
    printf("\ts ... small LCD cursor\n");
    printf("\tb ... big LCD cursor\n");
    printf("\tL ... shift left characters\n");
    printf("\tR ... shift right characters\n");
    printf("\tl ... write left characters\n");
    printf("\tr ... write right characters\n");
    printf("\tx ... exit\n\n");
    printf("\tyour choice: ");
}
