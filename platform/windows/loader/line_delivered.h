#pragma once
// At the loader's end, after a load: non-zero when the far end has taken
// every byte written to COM1 (a network line: the server acknowledged
// them), waiting for that within the line's bound; otherwise says how many
// it did not take. The line is closed then, so that nothing is dropped.
int lineDelivered();
