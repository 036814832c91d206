#!/usr/bin/env bash
# panelctl and the simulated display side by side in one terminal: the display
# on the left, panelctl on the right, its COM1 on the display's pty. Pick menu
# entries or type text on the right and watch the display change.
#
#   demo/panelctl-demo.sh                  # 16x2 display
#   demo/panelctl-demo.sh --size 20x4
#   demo/panelctl-demo.sh --capture FILE   # no terminal needed: types e, Hello,
#                                          # Esc and writes what both panes show
#
# x in panelctl ends the demo; so do Ctrl-C in either pane and Ctrl-B d.
# BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

size=16x2
capture=
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=${2:?--size needs a value such as 20x4}; shift 2 ;;
    --capture) capture=${2:?--capture needs a file}; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "panelctl-demo: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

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

# Width and height for a detached run (the picture); an attached client
# resizes the window to its terminal.
demo_tmux new-session -d -s demo -x 110 -y 42 "$work/display.sh"
# Either program's end, however it comes, ends the demo.
demo_tmux set-hook -g pane-exited kill-server
demo_tmux set-option -t demo status-left ' panelctl demo ' >/dev/null
demo_tmux set-option -t demo status-left-length 20 >/dev/null
demo_tmux set-option -t demo status-right ' x in panelctl ends it ' >/dev/null
demo_tmux split-window -h -t demo -l 70 "$work/panel.sh"

if [ -z "$capture" ]; then
  demo_tmux select-pane -t demo:0.1
  # In the background, so that a signal to this script ends the demo at
  # once (the shell would run its trap only after a foreground client).
  TMUX= demo_tmux attach-session -t demo <&0 &
  wait $! || true
  exit 0
fi

# --capture: type as a user would, then write both panes next to each other.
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
width=$(demo_tmux display-message -p -t demo:0.0 '#{pane_width}')
demo_tmux capture-pane -p -t demo:0.0 >"$work/left"
demo_tmux capture-pane -p -t demo:0.1 >"$work/right"
# Side by side, cut after the last line either pane wrote; widths counted
# in characters, as the display's frame is drawn with box characters.
export LC_ALL=C.UTF-8
mapfile -t left <"$work/left"
mapfile -t right <"$work/right"
rows=$(( ${#left[@]} > ${#right[@]} ? ${#left[@]} : ${#right[@]} ))
last=0
for ((i = 0; i < rows; i++)); do
  [ -n "${left[i]:-}${right[i]:-}" ] && last=$((i + 1))
done
for ((i = 0; i < last; i++)); do
  l=${left[i]:-}
  line=$(printf '%s%*s| %s' "$l" $((width - ${#l})) '' "${right[i]:-}")
  printf '%s\n' "${line%"${line##*[! ]}"}"
done >"$capture"
echo "panelctl-demo: wrote $capture"
