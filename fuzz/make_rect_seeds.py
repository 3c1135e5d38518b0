#!/usr/bin/env python3
"""Writes the seed corpus of the rectangle fuzzer (rectangles, outlines, lines and pixels under a
clip), encoded the way the fuzz target reads its input."""
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from make_seeds import INT_MAX, INT_MIN, field, write_corpus  # noqa: E402

OPS = {"FillRect": 0, "DrawRect": 1, "DrawLine": 2, "SetPixel": 3}
GLASS = 0x80C86432  # the colour drawn under kAlpha: translucent

# name: (width, height, clip (x, y, w, h) or None for the whole surface, operation, arguments)
SEEDS = {
    "fill-inside": (8, 8, None, "FillRect", (1, 1, 5, 4)),
    "fill-beyond-every-edge": (8, 8, None, "FillRect", (-5, -5, INT_MAX, INT_MAX)),
    "fill-end-overflows": (16, 12, None, "FillRect", (INT_MAX - 1, 0, INT_MAX, 3)),
    "fill-from-int-min": (16, 12, None, "FillRect", (INT_MIN, INT_MIN, INT_MAX, INT_MAX)),
    "fill-under-clip": (16, 12, (3, 2, 6, 5), "FillRect", (-2, 4, 30, 30)),
    "fill-empty-clip": (40, 40, (2, 2, 0, 5), "FillRect", (0, 0, 40, 40)),
    "fill-clip-int-extremes": (8, 8, (INT_MIN, INT_MIN, INT_MAX, INT_MAX), "FillRect", (0, 0, 8, 8)),
    "outline-one-row": (16, 12, None, "DrawRect", (2, 3, 10, 1)),
    "outline-one-column": (16, 12, None, "DrawRect", (3, -2, 1, 20)),
    "outline-two-rows": (16, 12, None, "DrawRect", (2, 3, 10, 2)),
    "outline-under-clip": (16, 12, (2, 2, 4, 4), "DrawRect", (-1, -1, 10, 10)),
    "outline-far": (16, 12, None, "DrawRect", (INT_MIN, -3, INT_MAX, INT_MAX)),
    "line-under-clip": (16, 12, (3, 3, 5, 5), "DrawLine", (-7, 2, 12, 9)),
    "line-far-under-clip": (40, 40, (5, 5, 3, 3), "DrawLine", (INT_MIN, INT_MIN, INT_MAX, INT_MAX)),
    "line-flat-under-clip": (40, 10, (7, 0, 20, 10), "DrawLine", (-30, 1, 70, 8)),
    "pixel-outside-clip": (8, 8, (0, 0, 4, 4), "SetPixel", (4, 4, 0, 0)),
    "pixel-far-clip": (8, 8, (INT_MAX - 1, 1, INT_MAX, INT_MAX), "SetPixel", (7, 1, 0, 0)),
}


def coordinate(value):
    """A raw int: selector 0, then its 32 bits."""
    return field(0, 4, 0) + field(INT_MIN, INT_MAX, value)


def encode(width, height, clip, op, args):
    consumed = field(1, 40, width) + field(1, 40, height) + field(0, 255, clip is not None)
    for value in clip or ():
        consumed += coordinate(value)
    consumed += field(0, 2**32 - 1, GLASS) + field(0, 3, OPS[op])
    for value in args:
        consumed += coordinate(value)
    return bytes(reversed(consumed))


if __name__ == "__main__":
    write_corpus("rect", {name: encode(*seed) for name, seed in SEEDS.items()})
