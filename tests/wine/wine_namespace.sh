#!/usr/bin/env bash
# Runs a command in a private mount namespace whose /dev holds only what
# Wine needs: no serial device of this machine (ttyS*, ttyUSB*, ttyACM*),
# which Wine would otherwise map to COM ports by itself. Exits 77 (a
# skipped test) when such a namespace cannot be made; the command is then
# never run.
#
#   wine_namespace.sh COMMAND [ARGS...]
set -euo pipefail

skip() {
  echo "skipped: $*" >&2
  exit 77
}

if [ "${SERIALLINK_WINE_NAMESPACE:-}" != inside ]; then
  [ "$(id -u)" -eq 0 ] || skip "making a private /dev needs root"
  command -v unshare >/dev/null || skip "no unshare on this machine"
  unshare -m --propagation private true 2>/dev/null || skip "unshare -m is not allowed here"
  export SERIALLINK_WINE_NAMESPACE=inside
  exec unshare -m --propagation private "$0" "$@"
fi

# Inside: a new /dev made on a tmpfs aside, with the host's pts bound in
# (the ptys the tests make), then moved over /dev.
makeDev() {
  staging=$(mktemp -d /tmp/seriallink-dev.XXXXXX) || return 1
  mount -t tmpfs -o mode=755,nosuid seriallink-dev "$staging" || return 1
  mknod -m 666 "$staging/null" c 1 3 || return 1
  mknod -m 666 "$staging/zero" c 1 5 || return 1
  mknod -m 666 "$staging/full" c 1 7 || return 1
  mknod -m 666 "$staging/random" c 1 8 || return 1
  mknod -m 666 "$staging/urandom" c 1 9 || return 1
  mknod -m 666 "$staging/tty" c 5 0 || return 1
  mkdir "$staging/pts" "$staging/shm" || return 1
  mount --bind /dev/pts "$staging/pts" || return 1
  ln -s pts/ptmx "$staging/ptmx" || return 1
  mount -t tmpfs -o mode=1777,nosuid,nodev seriallink-shm "$staging/shm" || return 1
  ln -s /proc/self/fd "$staging/fd" || return 1
  ln -s /proc/self/fd/0 "$staging/stdin" || return 1
  ln -s /proc/self/fd/1 "$staging/stdout" || return 1
  ln -s /proc/self/fd/2 "$staging/stderr" || return 1
  mount --move "$staging" /dev || return 1
  rmdir "$staging" || return 1
}
# A machine (or container) that does not let us make it skips the tier.
makeDev 2>/dev/null || skip "the namespace's own /dev could not be made here"

for pattern in '/dev/ttyS*' '/dev/ttyUSB*' '/dev/ttyACM*'; do
  # shellcheck disable=SC2086
  if compgen -G "$pattern" >/dev/null; then
    echo "refusing: $pattern exists in the namespace" >&2
    exit 1
  fi
done

exec "$@"
