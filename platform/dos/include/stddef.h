#pragma once
// The few standard definitions the real-mode programs need; built with
// -nostdinc, so nothing of the host's C library can slip in.
typedef __SIZE_TYPE__ size_t;
typedef __PTRDIFF_TYPE__ ptrdiff_t;
#define NULL 0
