#!/usr/bin/env bash
# CI's run of the loader demo: it must go through, and the board's account
# must stand between the loader's lines, never inside one.
#
#   demo/check-hexsend-demo.sh BUILD_DIR
set -euo pipefail
# Its --help is its leading comment whole: no sentence cut off, no code.
help=$("$(dirname "$0")/hexsend-demo.sh" --help)
[ "${help: -1}" = . ] && [[ $help != *"set -e"* ]] || { echo "FAIL: --help said: $help" >&2; exit 1; }
out=$(mktemp "${TMPDIR:-/tmp}/hexsend-demo-check.XXXXXX")
trap 'rm -f "$out"' EXIT
status=0
"$(dirname "$0")/hexsend-demo.sh" --auto --build-dir "$1" >"$out" 2>&1 </dev/null || status=$?
cat "$out"
[ "$status" -eq 0 ] || { echo "FAIL: the demo ended with status $status" >&2; exit 1; }
# Line by line, colour and carriage returns taken out: "board:" only ever at
# the start of an indented line of its own, and every record the loader
# showed whole.
bad=$(sed -e 's/\x1b\[[0-9;]*m//g' -e 's/\r//g' "$out" |
  awk '/board:/ && !/^    board: / { print "board inside a line: " $0 }
       /^:[0-9A-F]/ && !/^:[0-9A-F]+$/ { print "record broken: " $0 }')
[ -z "$bad" ] || { echo "FAIL:" >&2; echo "$bad" >&2; exit 1; }
records=$(sed 's/\r//g' "$out" | grep -c '^:[0-9A-F]\+$' || true)
[ "$records" -eq 15 ] || { echo "FAIL: $records whole records shown, not 15" >&2; exit 1; }
echo "demo: the board's account stood between the loader's lines"
