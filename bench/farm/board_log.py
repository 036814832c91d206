"""What a board received, from its --log: one line per byte, "<usec> <hex>",
remarks starting with '#'."""

REPLY = b"/2000\r"  # the loader's answer to the board's ':' after a load


def read_log(path):
    times, data = [], bytearray()
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            usec, byte = line.split()
            times.append(int(usec))
            data.append(int(byte, 16))
    return times, bytes(data)


class Arrival:
    """One load as its board saw it, from the log's entry `start` on."""

    def __init__(self, path, expected, start=0):
        times, data = read_log(path)
        self.times, self.data = times[start:], data[start:]
        self.expected = expected
        n = len(expected)
        self.file_arrived = self.data[:n] == expected
        # Exact: the file, nothing before it, and after it at most the loader's replies.
        rest = self.data[n:]
        self.exact = self.file_arrived and rest == REPLY * (len(rest) // len(REPLY))
        self.bytes_of_file = n if self.file_arrived else self._common_prefix()
        count = min(n, len(self.times))
        # Gaps between the file's bytes as they reached the board, in microseconds.
        self.gaps = [self.times[i] - self.times[i - 1] for i in range(1, count)]

    def _common_prefix(self):
        n = 0
        for a, b in zip(self.data, self.expected):
            if a != b:
                break
            n += 1
        return n

    def entries(self):
        return len(self.data)
