#!/usr/bin/env bash
# The Debian package as a user gets it: built by cpack from the build
# directory, installed with dpkg into a throw-away root, its programs and
# manual pages tried there, and removed again without a trace.
#
#   package_test.sh BUILD_DIR [ARCH RUNNER...]
# SERIALLINK_PROGRAMS and SERIALLINK_DOS_PROGRAMS name the programs of the
# build table (programs.cmake), separated by spaces;
# SERIALLINK_CXX_RUNTIME_INSIDE (ON unless set) whether the programs carry
# the C++ runtime inside them. With ARCH, the package is one for that
# architecture (a cross build's directory) and its programs run through
# RUNNER (qemu-aarch64 -L ...).
set -euo pipefail
build=$1
arch=${2:-}
runner=("${@:3}")
read -ra programs <<<"$SERIALLINK_PROGRAMS"
read -ra dos_programs <<<"$SERIALLINK_DOS_PROGRAMS"
work=$(mktemp -d "${TMPDIR:-/tmp}/seriallink-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# grep -q at a pipe's end stops reading at the first match, and the writer's
# SIGPIPE then fails the pipeline (pipefail): read all of it instead.
holds() { grep "$@" >/dev/null; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/seriallink_*.deb)
[ "$(dpkg-deb --field "$deb" Package)" = seriallink ] || fail "package name"

if [ -n "$arch" ]; then
  [ "$(dpkg-deb --field "$deb" Architecture)" = "$arch" ] || fail "architecture: $(dpkg-deb --field "$deb" Architecture)"
  # Named as the target's packages, not as this machine's cross packages.
  depends=$(dpkg-deb --field "$deb" Depends)
  grep -q 'libc6 (>= ' <<<"$depends" || fail "no libc6 in Depends: $depends"
  ! grep -qE ':|-cross' <<<"$depends" || fail "Depends names this machine's cross packages: $depends"
fi

# The programs and the simulators carry the C++ runtime inside them (all
# builds but the sanitizers', SERIALLINK_CXX_RUNTIME_INSIDE=OFF): the
# package needs only the C library.
if [ "${SERIALLINK_CXX_RUNTIME_INSIDE:-ON}" = ON ]; then
  depends=$(dpkg-deb --field "$deb" Depends)
  ! grep -qE 'libstdc\+\+|libgcc' <<<"$depends" || fail "Depends names the C++ runtime: $depends"
fi

# Its dependencies are what this machine has (nothing is installed here).
if [ -z "$arch" ] && command -v apt-get >/dev/null; then
  apt-get install --simulate --no-download "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "the package's dependencies cannot be met"; }
fi

root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
# All but dpkg's own database, which dpkg may leave changed.
files() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort); }
before=$(files)
# The root's own database knows no other package: its dependencies were
# checked above.
# Some images leave manual pages out (path-exclude in /etc/dpkg): not here.
dpkg --root="$root" --force-depends ${arch:+--force-architecture} --log=/dev/null --path-include='/usr/share/man/*' \
  --path-include='/usr/share/doc/*' -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
[ "$(dpkg --root="$root" -s seriallink | sed -n 's/^Status: //p')" = "install ok installed" ] ||
  fail "not installed"

for program in "${programs[@]}"; do
  out=$(COM1= "${runner[@]}" "$root/usr/bin/$program" --version) || fail "$program --version"
  [ "$out" = "$program (seriallink) $(dpkg-deb --field "$deb" Version)" ] || fail "$program --version said: $out"
done
for peer in boardsim lcdsim; do
  "${runner[@]}" "$root/usr/bin/$peer" --help >/dev/null || fail "$peer --help"
done
for f in "${dos_programs[@]}"; do
  [ -s "$root/usr/share/seriallink/dos/$f" ] || fail "no $f"
done
[ -s "$root/usr/share/seriallink/hello2000.hex" ] || fail "no sample hex file"

# Every page renders, without a single warning from groff.
man1=$root/usr/share/man/man1
for page in hexsend panelctl linkprobe boardsim lcdsim; do
  [ -f "$man1/$page.1.gz" ] || fail "no page $page(1)"
  warnings=$(zcat "$man1/$page.1.gz" | groff -ww -man -Tutf8 -z 2>&1)
  [ -z "$warnings" ] || fail "groff -ww on $page(1): $warnings"
  text=$(MANWIDTH=80 man --warnings=w -l "$man1/$page.1.gz" 2>"$work/man.err")
  [ ! -s "$work/man.err" ] || fail "man -l $page(1): $(cat "$work/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section" <<<"$text" || fail "$page(1) has no $section"
  done
done
# The pages and the README name the installed files where they are, and
# nothing that is not installed.
zcat "$man1/hexsend.1.gz" | holds '/usr/share/seriallink/hello2000.hex' || fail "hexsend(1) names no installed sample"
readme=$root/usr/share/doc/seriallink/README.md
[ -s "$readme" ] || fail "no README"
grep -q '/usr/share/seriallink/dos' "$readme" || fail "the README names no installed DOS builds"
for page in hexsend panelctl linkprobe boardsim lcdsim; do
  ! zcat "$man1/$page.1.gz" | holds '@[A-Z]*@' || fail "$page(1) holds a placeholder"
done
! grep -qE '@[A-Z]+@|demo/|build/|sim/|scripts/' "$readme" || fail "the README names what is not installed"

# The copyright file where Debian looks for it, in the machine-readable
# format (checked by Debian's own parser of it, python3-debian).
copyright=usr/share/doc/seriallink/copyright
dpkg-deb -c "$deb" | holds " \./$copyright\$" || fail "no $copyright in the package"
/usr/bin/python3 - "$root/$copyright" <<'CHECK' || fail "$copyright is not in the machine-readable format"
import sys
from debian.copyright import Copyright, LicenseParagraph
with open(sys.argv[1], encoding="utf-8") as f:
    c = Copyright(f, strict=True)
assert c.header.format.startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0")
assert c.header.upstream_name == "seriallink"
files = list(c.all_files_paragraphs())
assert files and files[0].files == ("*",)
texts = {p.license.synopsis for p in c.all_paragraphs() if isinstance(p, LicenseParagraph)}
for p in files:
    assert p.copyright and p.license.synopsis
    assert p.license.text or p.license.synopsis in texts, "no text for " + p.license.synopsis
print(c.find_files_paragraph("usr/bin/boardsim").copyright)
CHECK

# The build's own pages, filled in as they will be installed, for reading
# before (man -l build/man/hexsend.1).
for page in hexsend panelctl linkprobe boardsim lcdsim; do
  ! grep -q '@[A-Z_]*@' "$build/man/$page.1" || fail "build/man/$page.1 holds a placeholder"
  MANWIDTH=80 man --warnings=w -l "$build/man/$page.1" 2>"$work/man.err" | holds "^NAME" ||
    fail "man -l build/man/$page.1"
  [ ! -s "$work/man.err" ] || fail "man -l build/man/$page.1: $(cat "$work/man.err")"
done

# Installed to a prefix of one's own, they name that prefix.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }
zcat "$work/prefix/share/man/man1/hexsend.1.gz" | holds "$work/prefix/share/seriallink/hello2000.hex" ||
  fail "hexsend(1) under a prefix names the sample elsewhere"
grep -q "$work/prefix/bin" "$work/prefix/share/doc/seriallink/README.md" ||
  fail "the README under a prefix names the programs elsewhere"

# man finds them by name, the loader's builds through their links.
for name in hexsend "${programs[@]}" boardsim lcdsim; do
  MANPATH=$root/usr/share/man MANWIDTH=80 man "$name" 2>/dev/null | holds "^NAME" || fail "man $name"
done
MANPATH=$root/usr/share/man MANWIDTH=80 man hexsend | holds "ENVIRONMENT" || fail "man hexsend: no ENVIRONMENT"

dpkg --root="$root" --log=/dev/null -r seriallink >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg -r"; }
left=$(files)
[ "$left" = "$before" ] || fail "left behind after removal: $(comm -13 <(echo "$before") <(echo "$left"))"
echo "package $(basename "$deb"): installed, tried and removed"
