#pragma once

// The command line answered before the console or a port is touched: --help,
// --version, --list and a refused argument end the program here; -p PORT,
// the loader's FILE and its bounds become its settings, over the
// environment's.
void answerTheCommandLine();
