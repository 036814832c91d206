#pragma once
// The programs' entry routines, compiled again for the test process under
// these names (their sources with -Dmain=<name>Main).

int linkprobeMain();
int hexsendMain();
int panelctlMain();
