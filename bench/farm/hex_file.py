"""Distinct Intel HEX files: random data at 2000, 16 bytes a record, LF line
ends, so that the bytes on the line are the file's bytes as they are."""

import random

LOAD_ADDRESS = 0x2000


def record(address, kind, data):
    body = bytes([len(data), address >> 8, address & 0xFF, kind]) + data
    checksum = (-sum(body)) & 0xFF
    return ":" + (body + bytes([checksum])).hex().upper() + "\n"


def hex_file(seed, data_bytes):
    """The text of a file holding `data_bytes` random bytes from `seed`."""
    rng = random.Random(seed)
    data = bytes(rng.randrange(256) for _ in range(data_bytes))
    text = ""
    for offset in range(0, len(data), 16):
        text += record(LOAD_ADDRESS + offset, 0, data[offset:offset + 16])
    return (text + record(0, 1, b"")).encode("ascii")
