#!/usr/bin/env bash
# Builds everything and runs all tests: once as built for users (warnings
# are errors), once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# and last the parsers under libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest -j"$jobs" --output-on-failure)

# The emulated PC runs the DOS builds, the guest its own copies of the
# Linux programs, Wine the Windows builds and QEMU the ARM builds (which the
# sanitizer build leaves out): no sanitizer reaches them.
# (Wine runs only in tests/wine, inside a mount namespace of its own made
# with unshare, whose /dev holds none of this machine's serial devices.)
cmake -S . -B build-sanitize -DWARNINGS_AS_ERRORS=ON -DSANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest -j"$jobs" --output-on-failure -LE "dos|vm|wine|arm")

# The parsers under libFuzzer (clang, ASan and UBSan), all harnesses at once
# for a short bounded time each; README tells how to fuzz for longer.
cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
(cd build-fuzz && ctest -j8 --output-on-failure)
