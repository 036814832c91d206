#!/usr/bin/env bash
# The READMEs' load recipes, run as written: every shell block (indented or
# fenced) that follows a line "<!-- load recipe: KIND -->" runs in a scratch folder that looks
# like the source tree after a build (build/bin the built programs, also on
# PATH), with the keyboard at its end, in a session of its own as a
# terminal's shell would be. Each must load and run its file, each board
# it left in the background must end with that session, and nothing else
# of it may run on.
#
#   readme_recipes.sh KIND BIN_DIR SOURCE_DIR README...
# KIND: boardsim or cpuboard. A cpuboard recipe builds `myprog.c`, the
# user's own program: here recipe_myprog.c beside this script.
set -euo pipefail
kind=$1
bin=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/seriallink-recipes.XXXXXX")
boards=()
cleanup() {
  # Boards of a recipe that failed half-way; by their process numbers only.
  for pid in "${boards[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case $kind in
  boardsim) runs="end of run" ;;
  cpuboard) runs="hello from my program" ;;
  *) fail "no such kind: $kind" ;;
esac

# The blocks after each marker, dedented, into recipe.N files.
count=0
for readme in "$@"; do
  n=$(awk -v kind="$kind" -v out="$work/recipe" -v start="$count" '
    $0 ~ "^ *<!-- load recipe: " kind " -->" { want = 1; indent = -1; fenced = 0; next }
    want && indent < 0 && /^ *$/ { next }
    want && indent < 0 { match($0, /^ */); indent = RLENGTH; n++; file = out "." (start + n)
                         if ($0 ~ /^ *```/) { fenced = 1; next } }
    want && fenced { if ($0 ~ /^ *```/) want = 0; else print substr($0, indent + 1) > file; next }
    want && /^ *$/ { blank = blank "\n"; next }
    want { match($0, /^ */); if (RLENGTH < indent) { want = 0; blank = ""; next }
           printf "%s%s\n", blank, substr($0, indent + 1) > file; blank = "" }
    END { print n + 0 }' "$readme")
  [ "$n" -gt 0 ] || fail "$readme: no block after <!-- load recipe: $kind -->"
  count=$((count + n))
done

for i in $(seq 1 "$count"); do
  recipe=$work/recipe.$i
  scratch=$work/scratch.$i
  mkdir -p "$scratch/build"
  ln -s "$bin" "$scratch/build/bin"
  for entry in "$source"/*; do
    case $(basename "$entry") in build*) ;; *) ln -s "$entry" "$scratch/$(basename "$entry")" ;; esac
  done
  cp "$(dirname "$0")/recipe_myprog.c" "$scratch/myprog.c"
  echo "---- recipe $i:"
  cat "$recipe"
  status=0
  # The recipe's shell leads its session, and says which it is.
  (cd "$scratch" && PATH="$bin:$PATH" timeout 120 setsid --wait \
    bash -c 'echo $$ >"$0.session" && exec bash -e -o pipefail "$0"' "$recipe" \
    </dev/null >"$work/out.$i" 2>"$work/err.$i") || status=$?
  mapfile -t started < <(sed -n 's/.* in the background as process \([0-9]*\);.*/\1/p' "$work/err.$i")
  # What a recipe left in its session once its shell ended (a board
  # started with &, say) is left running for good: a fault of the recipe.
  session=$(cat "$recipe.session")
  mapfile -t left < <(awk -v sid="$session" '$0 = substr($0, index($0, ") ") + 2) { split($0, f, " ");
      if (f[4] == sid && f[1] != "Z") print FILENAME }' /proc/[0-9]*/stat 2>/dev/null | cut -d/ -f3)
  boards+=("${started[@]}" "${left[@]}")
  [ "${#left[@]}" -eq 0 ] || fail "recipe $i: left running after its shell ended: ${left[*]}"
  [ "$status" -eq 0 ] || { cat "$work/out.$i" "$work/err.$i" >&2; fail "recipe $i: status $status"; }
  grep -Eq 'loaded [0-9]+ bytes in [0-9]+ records, 0 errors' "$work/out.$i" ||
    { cat "$work/out.$i" >&2; fail "recipe $i: the board loaded nothing"; }
  grep -q "$runs" "$work/out.$i" || { cat "$work/out.$i" >&2; fail "recipe $i: no \"$runs\""; }
  [ "${#started[@]}" -gt 0 ] || fail "recipe $i: no board in the background"
  for pid in "${started[@]}"; do
    for _ in $(seq 30); do
      state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || true)
      case $state in "" | Z | X) break ;; esac
      sleep 0.1
    done
    case $state in "" | Z | X) ;; *) fail "recipe $i: board $pid still runs after its session ended" ;; esac
  done
  echo "---- loaded and ran; its boards ended with the session"
done
echo "$count $kind recipes run as written"
