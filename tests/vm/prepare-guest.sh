#!/usr/bin/env bash
# Makes what a test guest boots: the distribution's kernel (downloaded once
# into a cache folder, never installed) and an initramfs of busybox, the
# built programs with their libraries and the USB serial modules; and which
# accelerator the guests use (KVM only when a probe boot shows that it works:
# where virtualisation is nested it can hang).
#   prepare-guest.sh BIN_DIR OUT_DIR CACHE_DIR
# SERIALLINK_VM_CACHE, when set, names the cache folder instead (CI can keep it);
# SERIALLINK_PROGRAMS names the programs of the build table (programs.cmake).
set -euo pipefail
bin_dir=$1 out_dir=$2 cache_dir=${SERIALLINK_VM_CACHE:-$3}
here=$(cd "$(dirname "$0")" && pwd)
modules=(usb-common usbcore xhci-hcd xhci-pci usbserial ftdi_sio)
read -ra programs <<<"$SERIALLINK_PROGRAMS"

# The kernel that the distribution's metapackage names today.
package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ {print $2; exit}')
if [ -z "$package" ]; then
    apt-get update -qq
    package=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-[0-9]/ {print $2; exit}')
fi
kernel_dir=$cache_dir/$package
if [ ! -f "$kernel_dir/complete" ]; then
    rm -rf "$kernel_dir"
    mkdir -p "$kernel_dir/download"
    (cd "$kernel_dir/download" && { apt-get download -q "$package" 2>/dev/null \
        || { apt-get update -qq && apt-get download -q "$package"; }; })
    patterns=('./boot/vmlinuz-*')
    for m in "${modules[@]}"; do patterns+=("*/$m.ko"); done
    dpkg-deb --fsys-tarfile "$kernel_dir"/download/*.deb | tar -x -C "$kernel_dir" --wildcards "${patterns[@]}"
    rm -rf "$kernel_dir/download"
    touch "$kernel_dir/complete"
fi

root=$out_dir/root
rm -rf "$root"
mkdir -p "$root"/{bin,sbin,proc,sys,dev,lib/modules,data}
cp /bin/busybox "$root/bin/busybox"
for applet in $(/bin/busybox --list); do
    [ "$applet" = busybox ] || ln -sf busybox "$root/bin/$applet"
done
for m in "${modules[@]}"; do
    cp "$(find "$kernel_dir/lib/modules" -name "$m.ko" | head -1)" "$root/lib/modules/"
done
# The guest's init loads them in this order, each after those it needs.
printf '%s\n' "${modules[@]}" > "$root/lib/modules/order"
for p in "${programs[@]}"; do
    cp "$bin_dir/$p" "$root/bin/"
    for lib in $(ldd "$bin_dir/$p" | grep -o '/[^ ]*'); do
        mkdir -p "$root$(dirname "$lib")"
        cp -L "$lib" "$root$lib"
    done
done
install -m 755 "$here/guest/init" "$root/init"
# The loader's file as DOS editors write it: the board must get it without CR.
sed 's/$/\r/' "$here/guest/load.hex" > "$root/data/file.hex"
install -m 644 "$here/guest/agent" "$root/agent"
(cd "$root" && find . | cpio -o -H newc --quiet) > "$out_dir/initramfs.cpio"
ln -sf "$(ls "$kernel_dir"/boot/vmlinuz-*)" "$out_dir/vmlinuz"

# The probe's answer is kept with the kernel: a hanging KVM costs its time once.
accel_file=$cache_dir/accelerator
if [ ! -f "$accel_file" ]; then
    accel=tcg
    if [ -r /dev/kvm ] && [ -w /dev/kvm ] && timeout 10 qemu-system-x86_64 -accel kvm -m 256 -nodefaults \
        -display none -no-reboot -kernel "$out_dir/vmlinuz" -initrd "$out_dir/initramfs.cpio" \
        -append "quiet panic=-1 seriallink.probe" >/dev/null 2>&1; then
        accel=kvm
    fi
    echo "$accel" > "$accel_file"
fi
cp "$accel_file" "$out_dir/accelerator"
