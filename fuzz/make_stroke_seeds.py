#!/usr/bin/env python3
"""Writes the seed corpus of the stroker's fuzzer: one file per pen and runs, encoded the way
the fuzz target reads its input."""
import struct
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from make_seeds import field, write_corpus  # noqa: E402

BUTT, SQUARE, ROUND = 0, 1, 2
MITER, BEVEL, ROUND_JOIN = 0, 1, 2
FLT_MAX = struct.unpack("<f", struct.pack("<I", 0x7F7FFFFF))[0]
INF = float("inf")
NAN = float("nan")


def flag(v):
    return field(0, 1, int(v))


def pen_value(v, wild):
    if not wild:
        return field(1, 64 * 64, int(v * 64))
    return field(0, 2**32 - 1, struct.unpack("<I", struct.pack("<f", v))[0])


def coordinate(v, wild):
    if not wild:
        return field(-200, 200, int(v * 4))
    bits = struct.unpack("<Q", struct.pack("<d", v))[0]  # ConsumeIntegral<uint64_t>: 8 bytes
    return [(bits >> (8 * (7 - i))) & 0xFF for i in range(8)]


def encode(wild, pen, box, runs):
    width, cap, join, limit = pen
    consumed = flag(wild) + pen_value(width, wild) + field(0, 2, cap) + field(0, 2, join)
    consumed += flag(wild) + pen_value(limit, wild)
    x0, y0, w, h = box or (-10, -10, 40, 40)
    consumed += field(-400, 400, x0 * 4) + field(-400, 400, y0 * 4)
    consumed += field(4, 800, w * 4) + field(4, 800, h * 4) + flag(box is None)
    consumed += field(1, 3, len(runs))
    for points, closed in runs:
        consumed += field(1, 12, len(points))
        for x, y in points:
            consumed += coordinate(x, wild) + coordinate(y, wild)
        consumed += flag(closed)
    return bytes(reversed(consumed))


# name: (wild, pen (width, cap, join, miter limit), box (x0, y0, w, h) or None, runs)
SEEDS = {
    "open-round": (False, (3, ROUND, ROUND_JOIN, 4), (-5, -5, 30, 30),
                   [([(0, 0), (10, 2), (4, 9.5), (12, 12)], False)]),
    "closed-miter": (False, (2.5, BUTT, MITER, 10), None,
                     [([(1, 1), (20, 1), (10, 1.25)], True), ([(5, 5)], False)]),
    "reversal-bevel": (False, (4, SQUARE, BEVEL, 1), (0, 0, 12, 12),
                       [([(2, 2), (9, 2), (2, 2), (2, 2), (6, 8)], False)]),
    "dots": (False, (5, ROUND, MITER, 4), (-20, -20, 60, 60),
             [([(3, 3)], False), ([(7, 7), (7, 7)], True), ([(0, 0)], False)]),
    "huge-coordinates": (True, (8, ROUND, ROUND_JOIN, 4), (-10, -10, 40, 40),
                         [([(-FLT_MAX, 5), (FLT_MAX, 6), (1e300, -1e300), (3, 4)], False)]),
    "largest-pen": (True, (FLT_MAX, SQUARE, MITER, FLT_MAX), None,
                    [([(FLT_MAX, FLT_MAX), (-FLT_MAX, FLT_MAX), (-FLT_MAX, -FLT_MAX)], True)]),
    "not-finite": (True, (2, BUTT, ROUND_JOIN, NAN), (0, 0, 20, 20),
                   [([(1, 1), (NAN, 2), (5, 5)], False), ([(INF, 0), (3, 3)], True),
                    ([(1e-300, 5e-324), (4, 4)], False)]),
}

if __name__ == "__main__":
    write_corpus("stroke", {name: encode(*seed) for name, seed in SEEDS.items()})
