#!/usr/bin/env python3
"""Writes the seed corpus of the line fuzzer: one file per line, encoded the way the fuzz
target reads its input (FuzzedDataProvider takes integers from the end of the data)."""
import os

INT_MIN, INT_MAX = -2**31, 2**31 - 1

# name: (width, height, x0, y0, x1, y1)
SEEDS = {
    "enters-left": (16, 12, -7, 2, 12, 9),
    "leaves-top": (16, 12, 9, 11, 3, -9),
    "tie-at-entry": (16, 12, -3, 0, 3, 3),
    "steep-tie-at-entry-reversed": (16, 12, 3, 3, 0, -3),
    "touches-corner": (16, 12, 12, -3, 18, 3),
    "wholly-below": (16, 12, -5, 12, 30, 20),
    "corner-to-corner": (16, 12, INT_MIN, INT_MIN, INT_MAX, INT_MAX),
    "anti-corner-to-corner": (40, 40, INT_MIN, INT_MAX, INT_MAX, INT_MIN),
    "full-width-flat": (40, 3, INT_MIN, 1, INT_MAX, 2),
    "far-left-to-inside": (7, 5, INT_MIN, -1000000, 3, 2),
    "long-shallow": (16, 12, -600000000, 2, 600000000, 9),
    "one-pixel-screen": (1, 1, -1, -1, 1, 1),
}


def field(lo, hi, value):
    """The bytes of one ConsumeIntegralInRange(lo, hi) returning value, most significant first."""
    span, count = hi - lo, 0
    while count < 4 and (span >> (8 * count)) > 0:
        count += 1
    offset = value - lo
    return [(offset >> (8 * (count - 1 - i))) & 0xFF for i in range(count)]


def encode(width, height, *points):
    consumed = field(1, 40, width) + field(1, 40, height)
    for value in points:  # each as a raw int: selector 0, then the 32 bits
        consumed += field(0, 4, 0) + field(INT_MIN, INT_MAX, value)
    return bytes(reversed(consumed))


if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "line")
    os.makedirs(folder, exist_ok=True)
    for name, (width, height, *points) in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(encode(width, height, *points))
