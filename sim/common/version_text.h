#pragma once

// What a simulated peer answers to --version, as the programs answer it:
// "boardsim (seriallink) 1.0.0". Returns the exit status.
int printVersion(const char* program);
