#!/usr/bin/env bash
# Installs what building and testing need, on a Debian machine, when missing.
#
#   scripts/install-deps.sh           the build's packages and the tests' (as CI runs it)
#   scripts/install-deps.sh --build   the build's only: the programs, the DOS builds, the
#                                     manual pages and the .deb (cmake -DBUILD_TESTING=OFF)
set -euo pipefail

build_packages=(
  cmake g++ make             # the build
  dpkg-dev                   # the .deb's dependencies (dpkg-shlibdeps)
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf  # the Linux programs for arm64 and armhf, cross-built
)

# The tests', benchmarks' and demos'.
packages=(
  libgtest-dev libgmock-dev  # tests
  tmux                       # the display demo's two panes
  minicom                    # ascii-xfr, the benchmark's reference transfer; the lock file tests
  picocom                    # the start-up benchmark's peer (picocom --help)
  strace                     # the benchmarks count system calls with it where the kernel tracer cannot
  man-db groff-base          # the manual pages, rendered and checked
  dosbox xvfb xdotool        # the DOS builds' emulated PC
  qemu-system-x86 busybox-static cpio  # the Linux guest on real serial drivers
  qemu-user qemu-system-arm  # the ARM builds: under qemu-user on ptys, and in an arm64 guest (PL011)
  ser2net                    # a serial port shared on the network (tcp://, rfc2217://)
  iproute2 nftables          # private networks: the net tier's partitions (nftables), bench/farm's lab hosts
  g++-mingw-w64-x86-64       # the Windows programs, cross-built
  wine wine64                # and run under Wine, only in tests/wine's own mount namespace (unshare): no serial device of this machine
  clang libclang-rt-dev      # the fuzz harnesses: clang's libFuzzer, ASan and UBSan
  sdcc sdcc-ucsim            # the 8051 monitor and sample program, and the simulator cpuboard runs them in
  python3                    # scripts/include-graph.sh: the backends' include graph, checked for circles
  python3-debian             # the package's copyright file, read by Debian's own parser of the format
)

case "${1:-}" in
  --build) packages=("${build_packages[@]}") ;;
  "") packages=("${build_packages[@]}" "${packages[@]}") ;;
  *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac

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
