"""N programs started at once in the build host, each waited for with wait4
so that its own CPU time (user + system) is known."""

import os
import signal
import socket
import time

from netns import enter


class Load:
    def __init__(self, board, argv, env, out, err, connect_to=None):
        self.board = board
        self.argv = argv
        self.env = env
        self.out = out
        self.err = err
        # (address, port): standard input and output a TCP connection there,
        # for a peer that sends the file on its standard output.
        self.connect_to = connect_to
        self.pid = None
        self.started = self.ended = None
        self.status = None
        self.cpu = None  # seconds, user + system

    def wall(self):
        return self.ended - self.started


def _child(load, namespace):
    try:
        enter(namespace)
        fd = os.open(os.devnull, os.O_RDONLY)
        os.dup2(fd, 0)
        if load.connect_to:
            s = socket.create_connection(load.connect_to, timeout=10)
            # Each byte in a segment of its own, as it would leave a UART;
            # Nagle would hold it back while the last one is unacknowledged.
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            s.settimeout(None)
            # Both ways, as a terminal program hands its line to a transfer
            # program: with no input at all ascii-xfr spins on its end.
            os.dup2(s.fileno(), 0)
            os.dup2(s.fileno(), 1)
        else:
            os.dup2(os.open(load.out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 1)
        os.dup2(os.open(load.err, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 2)
        os.execve(load.argv[0], load.argv, load.env)
    except BaseException as e:
        try:
            os.write(2, ("cannot start %s: %s\n" % (load.argv[0], e)).encode())
        finally:
            os._exit(127)


def run_at_once(loads, namespace, deadline_s):
    """Starts every load, waits for all; returns the round's wall time. A load
    still running `deadline_s` after the start is killed (status -9)."""
    by_pid = {}
    first = time.monotonic()
    try:
        for load in loads:
            load.started = time.monotonic()
            pid = os.fork()
            if pid == 0:
                _child(load, namespace)
            load.pid = pid
            by_pid[pid] = load
        _wait_all(by_pid, first, deadline_s)
    except BaseException:
        # Interrupted: no load outlives the benchmark's namespaces.
        for pid in by_pid:
            os.kill(pid, signal.SIGKILL)
        for pid in by_pid:
            os.waitpid(pid, 0)
        raise
    return max(l.ended for l in loads) - first


def _wait_all(by_pid, first, deadline_s):
    while by_pid:
        pid, status, usage = os.wait4(-1, os.WNOHANG)
        if pid == 0:
            if time.monotonic() - first > deadline_s:
                for late in by_pid:
                    os.kill(late, signal.SIGKILL)
            time.sleep(0.005)  # the loads' end times are known to 5 ms
            continue
        load = by_pid.pop(pid, None)
        if load is None:
            continue  # a board or server that ended: its board's figures will show it
        load.ended = time.monotonic()
        load.status = os.waitstatus_to_exitcode(status)
        load.cpu = usage.ru_utime + usage.ru_stime
