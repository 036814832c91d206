#!/usr/bin/env bash
# Makes what the arm64 test guest boots: Debian's arm64 kernel and an
# initramfs of Debian's arm64 busybox, the arm64 programs as built now and
# their libraries. The two packages are taken for arm64 through apt with a
# package state of its own in the cache folder (this machine's dpkg and apt
# settings stay as they are); they are unpacked there, never installed.
#   prepare-arm-guest.sh BIN_DIR OUT_DIR CACHE_DIR TRIPLET
# SERIALLINK_VM_CACHE, when set, names the cache folder instead (CI can keep it).
set -euo pipefail
bin_dir=$1 out_dir=$2 cache_dir=${SERIALLINK_VM_CACHE:-$3}/arm64 triplet=$4
here=$(cd "$(dirname "$0")" && pwd)
vm_guest=$here/../vm/guest
modules=(virtio_mmio virtio_console)   # the guest's console
read -ra programs <<<"$SERIALLINK_PROGRAMS" # the build table's, from ctest
if ! command -v qemu-system-aarch64 >/dev/null; then
    echo "skipped: qemu-system-aarch64 is not installed (qemu-system-arm)"
    exit 77
fi

state=$cache_dir/apt
mkdir -p "$state/lists/partial" "$state/archives/partial"
touch "$state/status"
apt_arm64=(-q -o APT::Architecture=arm64 -o APT::Architectures=arm64 -o Dir::State="$state"
    -o Dir::State::Lists="$state/lists" -o Dir::State::status="$state/status" -o Dir::Cache="$state"
    -o Dir::Cache::Archives="$state/archives" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
update() { apt-get "${apt_arm64[@]}" update >"$state/update.log" 2>&1 || { cat "$state/update.log" >&2; exit 1; }; }
[ -n "$(ls "$state/lists" | grep -v partial)" ] || update

# The kernel that the distribution's metapackage names today.
kernel_package() { apt-cache "${apt_arm64[@]}" depends linux-image-arm64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ {print $2; exit}'; }
package=$(kernel_package)
[ -n "$package" ] || { update; package=$(kernel_package); }
[ -n "$package" ] || { echo "no arm64 kernel package found" >&2; exit 1; }
kernel_dir=$cache_dir/$package
download() { (cd "$1" && { apt-get "${apt_arm64[@]}" download "$2" >/dev/null 2>&1 || { update && apt-get "${apt_arm64[@]}" download "$2"; }; }); }
if [ ! -f "$kernel_dir/complete" ]; then
    rm -rf "$kernel_dir"
    mkdir -p "$kernel_dir/download"
    download "$kernel_dir/download" "$package"
    patterns=('./boot/vmlinuz-*')
    for m in "${modules[@]}"; do patterns+=("*/$m.ko"); done
    dpkg-deb --fsys-tarfile "$kernel_dir"/download/*.deb | tar -x -C "$kernel_dir" --wildcards "${patterns[@]}"
    rm -rf "$kernel_dir/download"
    touch "$kernel_dir/complete"
fi
busybox_dir=$cache_dir/busybox
if [ ! -f "$busybox_dir/complete" ]; then
    rm -rf "$busybox_dir"
    mkdir -p "$busybox_dir/download"
    download "$busybox_dir/download" busybox-static
    dpkg-deb --fsys-tarfile "$busybox_dir"/download/*.deb | tar -x -C "$busybox_dir" ./bin/busybox
    rm -rf "$busybox_dir/download"
    touch "$busybox_dir/complete"
fi

root=$out_dir/root
rm -rf "$root"
mkdir -p "$root"/{bin,proc,sys,dev,lib/modules,data}
cp "$busybox_dir/bin/busybox" "$root/bin/busybox"
for m in "${modules[@]}"; do
    cp "$(find "$kernel_dir/lib/modules" -name "$m.ko" | head -1)" "$root/lib/modules/"
done
printf '%s\n' "${modules[@]}" > "$root/lib/modules/order"

# The programs, and the libraries they need (and those need) from the
# cross libraries, where the guest's loader looks for them.
libs=/usr/$triplet/lib
needed() { "$triplet-readelf" -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
interpreter=$("$triplet-readelf" -l "$bin_dir/hexsend-9600" | sed -n 's/.*interpreter: \(.*\)]/\1/p')
mkdir -p "$root$(dirname "$interpreter")" "$root/lib/$triplet"
cp -L "$libs/$(basename "$interpreter")" "$root$interpreter"
queue=()
for p in "${programs[@]}"; do
    "$triplet-strip" -o "$root/bin/$p" "$bin_dir/$p"
    queue+=($(needed "$bin_dir/$p"))
done
while [ ${#queue[@]} -gt 0 ]; do
    lib=${queue[0]}
    queue=("${queue[@]:1}")
    [ -e "$root/lib/$triplet/$lib" ] && continue
    cp -L "$libs/$lib" "$root/lib/$triplet/$lib"
    queue+=($(needed "$libs/$lib"))
done

install -m 755 "$here/guest/init" "$root/init"
install -m 644 "$vm_guest/agent" "$root/agent"
# The loader's file as DOS editors write it: the board must get it without CR.
sed 's/$/\r/' "$vm_guest/load.hex" > "$root/data/file.hex"
(cd "$root" && find . | cpio -o -H newc --quiet) > "$out_dir/initramfs.cpio"
ln -sf "$(ls "$kernel_dir"/boot/vmlinuz-*)" "$out_dir/vmlinuz"
