#pragma once

// The caller moved on (moved a byte, took a key, slept): the next status
// read answers at once.
void lineStatusProgress();
