#!/usr/bin/env bash
# Builds everything and runs all tests: once as built for users (warnings
# are errors), once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# and last the parsers under libFuzzer. Each phase runs whatever the one
# before it did; the run ends with a line per phase and one for all, and
# fails (status 1) when any phase did.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)
summary=()
totalPassed=0
totalFailed=0

# phase TITLE SOURCE BUILD_DIR "CMAKE ARGS" CTEST ARGS...
# A build that fails counts as one failed test: nothing of it could run.
phase() {
  local title=$1 source=$2 dir=$3 configure=$4
  shift 4
  printf '\n==== %s ====\n\n' "$title"
  local log passed=0 failed=0
  log=$(mktemp)
  # shellcheck disable=SC2086 # the configure arguments are words
  if cmake -S "$source" -B "$dir" $configure >/dev/null && cmake --build "$dir" -j"$jobs"; then
    (cd "$dir" && ctest "$@" --output-on-failure) 2>&1 | tee "$log" || true
    local counts
    counts=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -n 1)
    if [ -n "$counts" ]; then
      failed=${counts% *}
      passed=$((${counts#* } - failed))
    elif ! grep -q "No tests were found" "$log"; then
      failed=1 # ctest itself failed
    fi
  else
    failed=1
    echo "the build failed"
  fi
  rm -f "$log"
  summary+=("$(printf '%-28s %d passed, %d failed' "$title:" "$passed" "$failed")")
  totalPassed=$((totalPassed + passed))
  totalFailed=$((totalFailed + failed))
}

phase "build and tests" . build "-DWARNINGS_AS_ERRORS=ON" -j"$jobs"

# The emulated PC runs the DOS builds, the guest its own copies of the
# Linux programs, Wine the Windows builds and QEMU the ARM builds (which the
# sanitizer build leaves out): no sanitizer reaches them.
# (Wine runs only in tests/wine, inside a mount namespace of its own made
# with unshare, whose /dev holds none of this machine's serial devices.)
phase "sanitizers" . build-sanitize "-DWARNINGS_AS_ERRORS=ON -DSANITIZE=ON" -j"$jobs" -LE "dos|vm|wine|arm"

# The parsers under libFuzzer (clang, ASan and UBSan), all harnesses at once
# for a short bounded time each; README tells how to fuzz for longer.
phase "fuzzing" tests/fuzz build-fuzz "-DCMAKE_CXX_COMPILER=clang++ -DWARNINGS_AS_ERRORS=ON" -j8

printf '\n==== summary ====\n\n'
printf '%s\n' "${summary[@]}"
printf '%-28s %d passed, %d failed\n' "all:" "$totalPassed" "$totalFailed"
[ "$totalFailed" -eq 0 ]
