#!/usr/bin/env bash
# panelctl and the simulated display in one terminal: the display above,
# panelctl below, its COM1 on the display's pty. Pick menu entries or type
# text below and watch the display change.
#
#   demo/panelctl-demo.sh                  # 16x2 display: 80x24 is enough
#   demo/panelctl-demo.sh --size 20x4      # needs 25 rows
#   demo/panelctl-demo.sh --capture FILE   # no terminal needed: types e, Hello,
#                                          # Esc and writes what both panes show
#   --terminal COLSxROWS                   # with --capture: the terminal's size
#
# A terminal too small for the display says the size it needs and stops.
# x in panelctl ends the demo; so do Ctrl-C in either pane and Ctrl-B d.
# BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0") # its help, read after the cd
cd "$(dirname "$0")/.."

size=16x2
capture=
terminal=80x24
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=${2:?--size needs a value such as 20x4}; shift 2 ;;
    --capture) capture=${2:?--capture needs a file}; shift 2 ;;
    --terminal) terminal=${2:?--terminal needs a value such as 80x24}; shift 2 ;;
    -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$self"; exit 0 ;;
    *) echo "panelctl-demo: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "panelctl-demo: --size is COLSxROWS, such as 20x4" >&2; exit 2; }
display_cols=${BASH_REMATCH[1]} display_rows=${BASH_REMATCH[2]}
[[ $terminal =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "panelctl-demo: --terminal is COLSxROWS, such as 80x24" >&2; exit 2; }

# The display's pane must hold every line lcdsim draws without wrapping (a
# wrapped line scrolls the pane on every redraw): its line path, the frame,
# and its status line, up to "20x4  bytes: 99999  address: 0x67  (display
# off)". panelctl's pane below needs its menu, 13 lines, and its widest
# line, 36 columns. One row each for the border and tmux's status line.
need_cols=$(( display_cols + 2 > 52 ? display_cols + 2 : 52 ))
display_pane_rows=$(( display_rows + 4 ))
panel_pane_rows=15
need_rows=$(( display_pane_rows + 1 + panel_pane_rows + 1 ))
if [ -z "$capture" ]; then
  if ! size_now=$(stty size </dev/tty 2>/dev/null); then
    echo "panelctl-demo: needs a terminal (or --capture FILE)" >&2
    exit 1
  fi
  terminal="${size_now#* }x${size_now% *}"
fi
cols=${terminal%x*} rows=${terminal#*x}
if [ "$cols" -lt "$need_cols" ] || [ "$rows" -lt "$need_rows" ]; then
  echo "panelctl-demo: a ${size} display needs a terminal of at least ${need_cols}x${need_rows}" \
    "(columns x rows); this one is ${cols}x${rows}. Make it larger and start again." >&2
  exit 1
fi

if ! command -v tmux >/dev/null; then
  echo "panelctl-demo: needs tmux for its two panes (Debian: apt-get install tmux)" >&2
  exit 1
fi

# A tmux server of its own, with no user configuration: the demo neither
# sees nor disturbs any other tmux session.
work=$(mktemp -d "${TMPDIR:-/tmp}/panelctl-demo.XXXXXX")
socket=$work/tmux.socket
demo_tmux() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
  demo_tmux kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

build=${BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "panelctl-demo: configuring $build ..."
  cmake -S . -B "$build" >/dev/null
fi
if ! cmake --build "$build" --target panelctl lcdsim -j"$(nproc)" >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "panelctl-demo: the build failed" >&2
  exit 1
fi
bin=$(cd "$build/bin" && pwd)
# A size the display does not take would end its pane, and the demo with
# it, before anyone could read why: lcdsim says it here.
if ! refusal=$("$bin/lcdsim" --size "$size" --help 2>&1 >/dev/null); then
  echo "panelctl-demo: ${refusal%%$'\n'*}" >&2
  exit 2
fi

cat >"$work/display.sh" <<EOF
#!/bin/sh
exec "$bin/lcdsim" --size "$size" --link "$work/line"
EOF
cat >"$work/panel.sh" <<EOF
#!/bin/sh
tries=0
while [ ! -s "$work/line" ]; do
  tries=\$((tries + 1))
  [ \$tries -gt 100 ] && { echo "the display did not start"; sleep 5; exit 1; }
  sleep 0.05
done
# Only COM1, the display: the machine's own serial ports stay untouched.
COM1=\$(cat "$work/line") COM2= COM3= COM4= "$bin/panelctl"
status=\$?
if [ \$status -ne 0 ] && [ \$status -ne 130 ]; then # 130: Ctrl-C
  printf '\npanelctl ended with status %d; press Enter\n' \$status
  read answer
fi
EOF
chmod +x "$work/display.sh" "$work/panel.sh"

# The terminal's size from the start; the display's pane keeps its height
# when the terminal is resized, panelctl's takes the rest.
demo_tmux new-session -d -s demo -x "$cols" -y "$rows" "$work/display.sh"
# Either program's end, however it comes, ends the demo.
demo_tmux set-hook -g pane-exited kill-server
demo_tmux set-option -t demo status-left ' panelctl demo ' >/dev/null
demo_tmux set-option -t demo status-left-length 20 >/dev/null
demo_tmux set-option -t demo status-right ' x in panelctl ends it ' >/dev/null
demo_tmux split-window -v -t demo -l $(( rows - 1 - display_pane_rows - 1 )) "$work/panel.sh"
demo_tmux set-hook -g client-resized "resize-pane -t demo:0.0 -y $display_pane_rows"

if [ -z "$capture" ]; then
  demo_tmux select-pane -t demo:0.1
  # In the background, so that a signal to this script ends the demo at
  # once (the shell would run its trap only after a foreground client).
  TMUX= demo_tmux attach-session -t demo <&0 &
  wait $! || true
  exit 0
fi

# --capture: type as a user would, then write what both panes show.
pane_shows() { # pane, text
  local i
  for i in $(seq 100); do
    demo_tmux capture-pane -p -t "demo:0.$1" | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  echo "panelctl-demo: pane $1 never showed '$2'" >&2
  return 1
}
pane_shows 1 'your choice:'
demo_tmux send-keys -t demo:0.1 e
pane_shows 1 'ESC for abort'
demo_tmux send-keys -t demo:0.1 -l Hello
demo_tmux send-keys -t demo:0.1 Escape
pane_shows 0 'Hello'
sleep 0.3
# One above the other, as on the screen, the line between them drawn, each
# pane's trailing blank lines left out.
pane_text() { # pane
  demo_tmux capture-pane -p -t "demo:0.$1" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}
width=$(demo_tmux display-message -p -t demo:0.0 '#{pane_width}')
{
  pane_text 0
  printf '%*s\n' "$width" '' | tr ' ' '-'
  pane_text 1
} | sed 's/[[:space:]]*$//' >"$capture"
echo "panelctl-demo: wrote $capture"
