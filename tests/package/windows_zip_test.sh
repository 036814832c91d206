#!/usr/bin/env bash
# The zip for Windows users: exactly the programs of the build table
# (SERIALLINK_PROGRAMS, separated by spaces), the sample hex file and the
# README, and programs that need no DLL beyond Windows' own.
#
#   windows_zip_test.sh ZIP OBJDUMP
set -euo pipefail
zip=$1
objdump=$2
name=$(basename "$zip" .zip)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

listed=$(cd "$work" && cmake -E tar tf "$zip" | sed 's|/$||' | sort)
read -ra programs <<<"$SERIALLINK_PROGRAMS"
exes=("${programs[@]/%/.exe}")
expected=$(printf '%s\n' "$name" "$name/README.txt" "$name/hello2000.hex" "${exes[@]/#/$name/}" | sort)
if [ "$listed" != "$expected" ]; then
  echo "the zip holds:"; echo "$listed"; echo "expected:"; echo "$expected"
  exit 1
fi

(cd "$work" && cmake -E tar xf "$zip")
grep -q $'\r$' "$work/$name/README.txt" || { echo "README.txt has no CR LF line ends"; exit 1; }
# A port is set the way of both shells a Windows user may have.
for line in 'set COM1=COM5' '$env:COM1 = "COM5"'; do
  grep -qF "$line" "$work/$name/README.txt" || { echo "README.txt does not show: $line"; exit 1; }
done
for exe in "$work/$name"/*.exe; do
  headers=$("$objdump" -p "$exe")
  grep -q 'file format pei-x86-64' <<<"$headers" || { echo "$exe: not a 64-bit Windows program"; exit 1; }
  # Subsystem 3: a console program.
  grep -Eq '^Subsystem[[:space:]]+0*3[[:space:]]' <<<"$headers" || { echo "$exe: not a console program"; exit 1; }
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'a-z' 'A-Z' | sort -u | tr '\n' ' ')
  for dll in $dlls; do
    case $dll in
      KERNEL32.DLL | ADVAPI32.DLL | MSVCRT.DLL | WS2_32.DLL) ;;
      *) echo "$exe needs $dll, which Windows does not have by itself"; exit 1 ;;
    esac
  done
done
echo "zip: $(echo "$listed" | wc -l) entries; the programs need only $dlls"
