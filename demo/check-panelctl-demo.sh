#!/usr/bin/env bash
# CI's run of the display demo in an 80x24 terminal: the 16x2 display's pane
# holds the display whole (one frame, no line wrapped, so redraws do not
# scroll), and a display that cannot fit says the size it needs and stops.
#
#   demo/check-panelctl-demo.sh BUILD_DIR
set -euo pipefail
demo=$(dirname "$0")/panelctl-demo.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/panelctl-demo-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export BUILD_DIR=$1 LC_ALL=C.UTF-8

"$demo" --capture "$work/picture" --terminal 80x24 || fail "the demo at 80x24"
cat "$work/picture"
[ "$(grep -c '┌' "$work/picture")" -eq 1 ] || fail "not one frame"
grep -q '^│Hello           │$' "$work/picture" || fail "the text is not on the display's first line"
grep -q '^16x2  bytes: 6  address: 0x06$' "$work/picture" || fail "the status line is not whole"
grep -q 'your choice:' "$work/picture" || fail "panelctl's menu is not there"

# Its --help is its leading comment whole, and names the rows a 20x4
# display needs as the demo itself counts them (checked below).
help=$(cd "$(dirname "$demo")" && ./panelctl-demo.sh --help) # as typed in demo/
[ "${help: -1}" = . ] && [[ $help != *"set -e"* ]] || fail "--help said: $help"
rows_20x4=$(sed -n 's/.*--size 20x4 *# needs \([0-9]*\) rows.*/\1/p' <<<"$help")
[ "$rows_20x4" = 25 ] || fail "--help says a 20x4 display needs ${rows_20x4:-no number of} rows, not 25"

status=0
"$demo" --capture "$work/big" --terminal 80x24 --size 20x4 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a 20x4 display in 80x24: status $status"
grep -q 'needs a terminal of at least 52x25' "$work/err" || fail "no size named: $(cat "$work/err")"
[ ! -e "$work/big" ] || fail "a picture of a display that does not fit"
# A size the display does not take is named, as lcdsim names it, before
# any pane is made.
status=0
"$demo" --capture "$work/wide" --terminal 80x30 --size 41x2 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a 41x2 display: status $status"
grep -q '41x2: not a size' "$work/err" || fail "the size is not named: $(cat "$work/err")"
echo "demo: the display fits an 80x24 terminal, or says what it needs"
