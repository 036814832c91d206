#!/usr/bin/env bash
# The wine tier inside its namespace (wine_namespace.sh): one Wine prefix,
# made once and kept in STATE_DIR, its COM1 and COM2 mapped to two fixed
# links that the tests point at each case's pty; one wineserver for the
# whole run, started first with streams of its own; and at the end, Wine's
# services of this prefix ended.
#
#   wine_namespace.sh wine_tier.sh STATE_DIR TEST_PROGRAM [ARGS...]
set -euo pipefail

if [ "${SERIALLINK_WINE_NAMESPACE:-}" != inside ] || compgen -G '/dev/ttyS*' >/dev/null ||
   compgen -G '/dev/ttyUSB*' >/dev/null || compgen -G '/dev/ttyACM*' >/dev/null; then
  echo "refusing: not inside a namespace without serial devices (run through wine_namespace.sh)" >&2
  exit 1
fi

state=$1
shift
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
[ -x "$wine" ] && [ -x "$server" ] || { echo "skipped: wine64 is not installed" >&2; exit 77; }

mkdir -p "$state/ports"
state=$(cd "$state" && pwd)
export WINEPREFIX=$state/prefix WINEDEBUG=-all WINELOADER=$wine WINEDLLOVERRIDES="mscoree,mshtml="
export SERIALLINK_WINE_PORTS=$state/ports

endWine() {
  "$server" -k 2>/dev/null || true
  # Services a killed program left behind run on under init: found by
  # the prefix in their environment.
  for environ in /proc/[0-9]*/environ; do
    if { tr "\\0" "\\n" <"$environ"; } 2>/dev/null | grep -x "WINEPREFIX=$WINEPREFIX" >/dev/null; then
      pid=${environ#/proc/}
      kill -9 "${pid%/environ}" 2>/dev/null || true
    fi
  done
}
trap endWine EXIT

quiet() { "$@" </dev/null >/dev/null 2>&1; }

if [ ! -f "$state/prefix-ready" ]; then
  rm -rf "$WINEPREFIX"
  quiet "$wine" wineboot --init
  quiet "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$state/ports/com1" /f
  quiet "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM2 /t REG_SZ /d "$state/ports/com2" /f
  # A mapping takes effect when Wine's services start again.
  quiet "$server" -k || true
  quiet "$server" -w || true
  touch "$state/prefix-ready"
fi

# Its own session and streams: neither a test's pipe nor its pty is held
# by the server, and no hang-up of a test's pty reaches it.
setsid "$server" -p60 </dev/null >/dev/null 2>&1
# Wine's services start with the first program: this one, so that none of
# them has a test's pty for its terminal.
setsid "$wine" reg query 'HKLM\Software\Wine\Ports' </dev/null >/dev/null 2>&1 || true
"$@"
