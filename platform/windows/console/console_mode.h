#pragma once

// The console's input, key by key without line editing or echo, from
// start to every way out; Ctrl-C still reaches the program as an event.
void consoleTake();

// Gives the console the mode it had. Safe from any thread, more than once.
void consoleRestore();

// Whether Ctrl-C comes as a key (3) or as the console's event (ctrl_c_key.h).
void consoleCtrlCAsKey(bool asKey);

// The console input handle, when standard input is a console; else 0.
void* consoleInput();
