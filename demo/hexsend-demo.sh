#!/usr/bin/env bash
# The loader's whole run against the simulated board, on this terminal: the
# board's banner and prompt "=", the file going out 10 ms per byte, the
# board's report and its ":", the loader's reply /2000, the board running
# the loaded program. A key ends it.
#
#   demo/hexsend-demo.sh [--auto] [--cpu] [--build-dir DIR]
#
# Builds hexsend-9600, boardsim (cpuboard with --cpu) and between_lines
# (which puts the board's account between the loader's lines) first when
# they are not built yet.
# --auto (also taken when standard input is not a terminal): the demo
# presses the key itself once the loader has answered the board, and exits
# 0 when the whole run went through. For CI and for a first look.
# --cpu: the board is cpuboard, an 8051 simulator running our own monitor
# (needs sdcc and sdcc-ucsim), and the file is the sample program built
# with sdcc: it runs, greets, and echoes the loader's answer to its ':'.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
auto=0
cpu=0
usage() { sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; }
while [ $# -gt 0 ]; do
  case "$1" in
    --auto) auto=1 ;;
    --cpu) cpu=1 ;;
    --build-dir) [ $# -ge 2 ] || { usage >&2; exit 2; }; build=$2; shift ;;
    --build-dir=*) build=${1#*=} ;;
    -h|--help) usage; exit 0 ;;
    *) echo "demo: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
[ -t 0 ] || auto=1
bin="$build/bin"
sample="$root/sim/board/samples/hello2000.hex"
board=boardsim
board_targets=boardsim
replies=1 # the loader's answers to ':' the board gets: the monitor's
if [ "$cpu" -eq 1 ]; then
  if ! command -v sdcc >/dev/null || ! command -v s51 >/dev/null; then
    printf '%s\n' "demo: --cpu needs sdcc and s51 (packages sdcc and sdcc-ucsim; scripts/install-deps.sh installs them)" >&2
    exit 1
  fi
  sample="$build/samples/echo2000.ihx"
  board=cpuboard
  board_targets="cpuboard firmware_monitor firmware_echo2000"
  replies=2 # and the program's
fi

say() { printf '%s\n' "$*" >&2; }

if [ ! -x "$bin/hexsend-9600" ] || [ ! -x "$bin/$board" ] || [ ! -x "$bin/between_lines" ] || [ ! -f "$sample" ]; then
  say "demo: building hexsend-9600, $board and between_lines in $build"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    "$root/scripts/install-deps.sh" || say "demo: not all packages are installed; trying to build anyway"
    cmake -S "$root" -B "$build" >/dev/null
  fi
  # shellcheck disable=SC2086 # board_targets is a list
  cmake --build "$build" -j"$(nproc)" --target hexsend-9600 $board_targets between_lines >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/hexsend-demo.XXXXXX")
board_pid=
cleanup() {
  if [ -n "$board_pid" ] && kill -0 "$board_pid" 2>/dev/null; then
    kill "$board_pid" 2>/dev/null || true
    wait "$board_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The board's own account ("board: ...") is shown indented (and in colour
# on a terminal) between the loader's lines, never inside one: the loader
# runs under between_lines, which takes the account from descriptor 3.
if [ -t 1 ]; then on=$'    \e[36m' off=$'\e[0m'; else on='    ' off=''; fi
cp "$sample" "$work/file.hex"
mkfifo "$work/notes"
exec 3<>"$work/notes" # read and write: opening it waits for no one
"$bin/$board" --link "$work/link" --log "$work/board.log" >/dev/null \
  2> >(while IFS= read -r text; do printf '%s%s%s\n' "$on" "$text" "$off"; done >&3) &
board_pid=$!

for _ in $(seq 100); do
  [ -s "$work/link" ] && break
  kill -0 "$board_pid" 2>/dev/null || { say "demo: $board ended early"; exit 1; }
  sleep 0.1
done
[ -s "$work/link" ] || { say "demo: $board did not tell its line"; exit 1; }
line=$(cat "$work/link")

export COM1="$line" COM2= COM3= COM4= DRIVE_D="$work"
say "demo: hexsend-9600 on COM1=$line, d:\\file.hex = $(basename "$sample")"

# True once the board has received the loader's reply, /2000 and CR, as
# often as it asks for it.
board_got_reply() {
  [ -f "$work/board.log" ] &&
    [ "$(awk '!/^#/ { printf "%s", tolower($2) }' "$work/board.log" | grep -o '2f323030300d' | wc -l)" -ge "$replies" ]
}

if [ "$auto" -eq 0 ]; then
  say "demo: press a key to end once the board has run the program"
  status=0
  "$bin/between_lines" 3 "$bin/hexsend-9600" || status=$?
  printf '\n' >&2
  [ "$status" -eq 0 ] || { say "demo: hexsend-9600 ended with status $status"; exit "$status"; }
  exit 0
fi

# The key, typed once the reply has reached the board and its run had a
# moment to show; a run that never gets there still gets its key.
press_key_after_reply() {
  for _ in $(seq 600); do
    if board_got_reply; then
      sleep 1
      printf 'q'
      return
    fi
    sleep 0.1
  done
  touch "$work/no-reply"
  printf 'q'
}

status=0
press_key_after_reply | timeout 90 "$bin/between_lines" 3 "$bin/hexsend-9600" || status=$?
printf '\n' >&2
if [ "$status" -ne 0 ]; then
  say "demo: hexsend-9600 ended with status $status"
  exit 1
fi
if [ -e "$work/no-reply" ] || ! board_got_reply; then
  say "demo: the board never got the reply /2000"
  exit 1
fi
say "demo: done, the board got the file and the reply"
