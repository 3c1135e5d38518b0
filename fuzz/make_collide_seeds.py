#!/usr/bin/env python3
"""Writes the seed corpus of the collision fuzzer (two circles, a circle and a rectangle, a
polygon and a pixel), encoded the way the fuzz target reads its input."""
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from make_seeds import INT_MAX, INT_MIN, field, write_corpus  # noqa: E402


def coordinate(value):
    """A raw int: selector 0, then its 32 bits."""
    return field(0, 4, 0) + field(INT_MIN, INT_MAX, value)


def radius(value):
    """A raw radius: selector 0, then its 32 bits."""
    return field(0, 3, 0) + field(INT_MIN, INT_MAX, value)


def anywhere(value):
    """A coordinate taken as it is (Near's first choice)."""
    return field(0, 1, 1) + coordinate(value)


def circles(r0, r1, cx0, cy0, cx1, cy1):
    return (field(0, 2, 0) + radius(r0) + field(-1, 1 << 11, r1) + coordinate(cx0)
            + coordinate(cy0) + anywhere(cx1) + anywhere(cy1))


def circle_rect(r, cx, cy, x, y, w, h):
    return (field(0, 2, 1) + radius(r) + coordinate(cx) + coordinate(cy) + anywhere(x)
            + anywhere(y) + field(-2, 64, w) + field(-2, 64, h))


def polygon(points, x, y):
    consumed = field(0, 2, 2) + field(3, 8, len(points))
    for px, py in points:
        consumed += coordinate(px) + coordinate(py)
    return consumed + coordinate(x) + field(0, 1, 0) + coordinate(y)


SEEDS = {
    "circles-side-by-side": circles(5, 5, 0, 0, 11, 0),
    "circles-just-apart": circles(5, 5, 0, 0, 12, 0),
    "circles-diagonal": circles(40, 30, 0, 0, 50, 50),
    "huge-and-small-touching": circles(INT_MAX, 2000, INT_MIN, 0, 1999, 0),
    "huge-and-small-missing": circles(INT_MAX, 2000, INT_MIN, 0, 2000, 0),
    "huge-and-small-diagonal": circles(INT_MAX, 1000, 0, 0, 1518500000, 1518500000),
    "circle-rect-corner": circle_rect(4, 0, 0, 3, 3, 5, 5),
    "circle-rect-far": circle_rect(INT_MAX, INT_MIN, INT_MIN, INT_MIN, -2, 10, 10),
    "circle-rect-inside": circle_rect(100, 7, 7, -3, -3, 60, 60),
    "polygon-star": polygon([(0, -10), (6, 8), (-9, -3), (9, -3), (-6, 8)], 0, 0),
    "polygon-extremes": polygon([(INT_MIN, INT_MIN), (INT_MAX, INT_MIN), (INT_MAX, INT_MAX)],
                                INT_MAX - 1, INT_MIN + 1),
}

write_corpus("collide", {name: bytes(reversed(data)) for name, data in SEEDS.items()})
