"""A lab host: simulated boards, each on a pty of its own, and one ser2net
sharing all of them on the host's address, port 2000 + the board's number."""

import os
import shutil
import signal
import subprocess
import time

FIRST_PORT = 2000


def ser2net_path():
    for path in ("/usr/sbin/ser2net", "/usr/bin/ser2net"):
        if os.access(path, os.X_OK):
            return path
    return shutil.which("ser2net")


class Board:
    def __init__(self, host, index, scheme, directory):
        self.host = host
        self.index = index
        self.scheme = scheme  # "rfc2217" or "tcp"
        self.port = FIRST_PORT + index
        self.log = os.path.join(directory, "board%d.log" % index)
        self.link = os.path.join(directory, "board%d.line" % index)
        self.process = None

    def address(self):
        return "%s://%s:%d" % (self.scheme, self.host.address, self.port)


class LabHost:
    def __init__(self, network, index, schemes, directory, bin_dir):
        self.network = network
        self.namespace = network.labs[index]
        self.address = network.lab_address(index)
        self.directory = directory
        self.bin_dir = bin_dir
        os.makedirs(directory, exist_ok=True)
        self.boards = [Board(self, i, scheme, directory) for i, scheme in enumerate(schemes)]
        self.ser2net = None

    def start(self):
        for board in self.boards:
            board.process = self.network.start(
                self.namespace,
                [os.path.join(self.bin_dir, "boardsim"), "--quiet", "--link", board.link, "--log", board.log],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        lines = [self._wait_for_line(board) for board in self.boards]
        self._start_ser2net(lines)

    def _wait_for_line(self, board):
        end = time.monotonic() + 10
        while not os.path.exists(board.link):
            if board.process.poll() is not None or time.monotonic() > end:
                raise RuntimeError("boardsim %s did not make its line" % board.link)
            time.sleep(0.01)
        with open(board.link) as f:
            return f.read().strip()

    def _start_ser2net(self, lines):
        config = ["%YAML 1.1", "---"]
        for board, line in zip(self.boards, lines):
            accepter = "telnet(rfc2217),tcp" if board.scheme == "rfc2217" else "tcp"
            # Where the client sets the line it starts at 19200, as a
            # ser2net left at another speed would.
            settings = "19200n81" if board.scheme == "rfc2217" else "9600n81"
            config += ["connection: &board%d" % board.index,
                       "    accepter: %s,%s,%d" % (accepter, self.address, board.port),
                       "    connector: serialdev,%s,%s,local" % (line, settings)]
        path = os.path.join(self.directory, "ser2net.yaml")
        with open(path, "w") as f:
            f.write("\n".join(config) + "\n")
        # -u: no UUCP lock, the ptys are the benchmark's own.
        self.ser2net = self.network.start(
            self.namespace, [ser2net_path(), "-n", "-u", "-c", path,
                             "-P", os.path.join(self.directory, "ser2net.pid")],
            stdin=subprocess.DEVNULL, stderr=open(os.path.join(self.directory, "ser2net.err"), "w"))
        self._wait_listening()

    def _wait_listening(self):
        end = time.monotonic() + 10
        while True:
            out = subprocess.run(["ip", "netns", "exec", self.namespace, "ss", "-Hltn"],
                                 capture_output=True, text=True).stdout
            if out.count(self.address + ":") >= len(self.boards):
                return
            if self.ser2net.poll() is not None or time.monotonic() > end:
                raise RuntimeError("ser2net on %s did not listen on its %d ports"
                                   % (self.namespace, len(self.boards)))
            time.sleep(0.05)

    def stop(self):
        processes = [b.process for b in self.boards] + [self.ser2net]
        for p in processes:
            if p is not None and p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in processes:
            if p is None:
                continue
            try:
                p.wait(timeout=3)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
