#!/usr/bin/env bash
# Installs what building and testing need, on a Debian machine, when missing.
set -euo pipefail

packages=(
  cmake g++ make             # the build
  libgtest-dev libgmock-dev  # tests
  tmux                       # the display demo's two panes
  minicom                    # ascii-xfr, the benchmark's reference transfer; the lock file tests
  strace                     # the benchmarks count system calls with it where the kernel tracer cannot
  dpkg-dev                   # the .deb's dependencies (dpkg-shlibdeps)
  man-db groff-base          # the manual pages, rendered and checked
  dosbox xvfb xdotool        # the DOS builds' emulated PC
  qemu-system-x86 busybox-static cpio  # the Linux guest on real serial drivers
  ser2net                    # a serial port shared on the network (tcp://, rfc2217://)
  clang libclang-rt-dev      # the fuzz harnesses: clang's libFuzzer, ASan and UBSan
  python3                    # scripts/include-graph.sh: the backends' include graph, checked for circles
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]}; install them (e.g. sudo apt-get install ${missing[*]})" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
