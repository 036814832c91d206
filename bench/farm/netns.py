"""Network namespaces the benchmark makes itself, and programs started in them.

Everything lives in namespaces of its own: the build host holds the bridge,
each lab host a veth pair's end on it, so no address or link ever appears in
the namespace the benchmark was started from."""

import ctypes
import os
import subprocess

CLONE_NEWNET = 0x40000000
_libc = ctypes.CDLL(None, use_errno=True)


def ip(*args):
    subprocess.run(["ip", *args], check=True, stdout=subprocess.DEVNULL)


def enter(name):
    """Moves the calling process into namespace `name` (for a child, before exec)."""
    fd = os.open("/run/netns/" + name, os.O_RDONLY)
    try:
        if _libc.setns(fd, CLONE_NEWNET) != 0:
            err = ctypes.get_errno()
            raise OSError(err, "setns " + name + ": " + os.strerror(err))
    finally:
        os.close(fd)


class Network:
    """A build host with a bridge and `hosts` lab hosts on it, 10.77.0.0/24."""

    SUBNET = "10.77.0."
    BUILD_ADDRESS = SUBNET + "1"

    def __init__(self, prefix, hosts):
        if hosts > 200:
            raise ValueError("at most 200 lab hosts on one /24")
        self.build = prefix + "b"
        self.labs = [prefix + "h" + str(i) for i in range(hosts)]
        self.made = []

    def lab_address(self, index):
        return self.SUBNET + str(10 + index)

    def _add(self, name):
        ip("netns", "add", name)
        self.made.append(name)

    def make(self):
        self._add(self.build)
        ip("-n", self.build, "link", "set", "lo", "up")
        ip("-n", self.build, "link", "add", "br0", "type", "bridge")
        ip("-n", self.build, "addr", "add", self.BUILD_ADDRESS + "/24", "dev", "br0")
        ip("-n", self.build, "link", "set", "br0", "up")
        for i, lab in enumerate(self.labs):
            self._add(lab)
            ip("-n", lab, "link", "set", "lo", "up")
            # The pair is made inside the build host, one end moved straight
            # to the lab host: neither end is ever in the caller's namespace.
            port = "lab" + str(i)
            ip("-n", self.build, "link", "add", port, "type", "veth", "peer", "name", "eth0", "netns", lab)
            ip("-n", self.build, "link", "set", port, "master", "br0", "up")
            ip("-n", lab, "addr", "add", self.lab_address(i) + "/24", "dev", "eth0")
            ip("-n", lab, "link", "set", "eth0", "up")

    def tear_down(self):
        # Deleting a namespace takes its links, the bridge and veth pairs with it.
        for name in reversed(self.made):
            subprocess.run(["ip", "netns", "delete", name], stderr=subprocess.DEVNULL)
        self.made = []

    def start(self, namespace, argv, **popen_args):
        """A long-running program in `namespace`."""
        return subprocess.Popen(argv, preexec_fn=lambda: enter(namespace), **popen_args)
