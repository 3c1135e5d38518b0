#!/usr/bin/env python3
"""Writes the seed corpus of the circle fuzzer: one file per drawing, encoded the way the fuzz
target reads its input (FuzzedDataProvider takes integers from the end of the data)."""
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from make_seeds import INT_MAX, INT_MIN, field, write_corpus  # noqa: E402

OPS = {"FillCircle": 0, "DrawCircle": 1, "FillEllipse": 2, "DrawEllipse": 3}
BLENDS = {"replace": 0, "alpha": 1, "add": 2}
SQUARE = 46340 * 46340  # rows |dy| ≤ 46340 reach dx = r, the next ones r − 1

# name: (width, height, operation, cx, cy, rx, ry, clip (x, y, w, h) or None, blend)
SEEDS = {
    "small-circle": (16, 12, "FillCircle", 7, 5, 4, 0, None, "replace"),
    "outline-under-add": (16, 12, "DrawCircle", 7, 5, 6, 0, None, "add"),
    "clipped-alpha": (16, 12, "FillCircle", 3, 3, 9, 0, (2, 1, 5, 6), "alpha"),
    "largest-circle-edge": (40, 30, "DrawCircle", INT_MAX, 10, INT_MAX, 0, None, "replace"),
    "largest-circle-far": (40, 30, "FillCircle", INT_MIN, INT_MIN, INT_MAX, 0, None, "add"),
    "one-part-in-2-to-62": (40, 30, "FillCircle", SQUARE, 46351, SQUARE, 0, None, "replace"),
    "ellipse": (20, 16, "FillEllipse", 9, 7, 8, 3, None, "replace"),
    "ellipse-outline": (20, 16, "DrawEllipse", 9, 7, 3, 8, (0, 0, 12, 40), "add"),
    "column": (8, 8, "FillEllipse", 3, 3, 0, 5, None, "replace"),
    "row": (8, 8, "DrawEllipse", 3, 3, 5, 0, None, "add"),
    "largest-ellipse": (40, 40, "DrawEllipse", INT_MAX, INT_MAX, INT_MAX, INT_MAX, None, "add"),
    "flat-ellipse": (40, 30, "FillEllipse", -1600639795, 15, INT_MAX, 1, None, "alpha"),
    "diagonal-edge": (40, 40, "FillEllipse", -1518500229, -1518500239, INT_MAX, INT_MAX - 1,
                      (INT_MIN, INT_MIN, INT_MAX, INT_MAX), "replace"),
    "negative-radius": (8, 8, "FillCircle", 3, 3, -1, 0, None, "replace"),
}


def raw(value):
    """A coordinate or radius given as raw bits: selector 0, then the 32 bits."""
    return field(0, 4, 0) + field(INT_MIN, INT_MAX, value)


def encode(width, height, op, cx, cy, rx, ry, clip, blend):
    consumed = field(1, 40, width) + field(1, 40, height) + field(0, 3, OPS[op])
    consumed += raw(cx) + raw(cy)
    consumed += field(0, 3, 0) + field(INT_MIN, INT_MAX, rx)  # radii: selector 0, raw bits
    consumed += field(0, 3, 0) + field(INT_MIN, INT_MAX, ry)
    consumed += field(0, 255, 1 if clip else 0)
    for value in clip or ():
        consumed += raw(value)
    consumed += field(0, 2, BLENDS[blend])
    if blend != "add":
        consumed += field(0, 2**32 - 1, 0x80C86432)  # the colour, half transparent
    return bytes(reversed(consumed))


if __name__ == "__main__":
    write_corpus("circle", {name: encode(*seed) for name, seed in SEEDS.items()})
