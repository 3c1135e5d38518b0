#!/usr/bin/env python3
"""Writes the seed corpus of the polygon fuzzer (FillTriangle and FillPolygon): one file per
shape, encoded the way the fuzz target reads its input."""
import math
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from make_seeds import INT_MAX, INT_MIN, field, write_corpus  # noqa: E402

UINT32_MAX = 2**32 - 1
REPLACE, ALPHA, ADD = 0, 1, 2
EVEN_ODD, NON_ZERO = 0, 1
NO_CLIP = None


def star(points, turns, inner, outer, cx, cy):
    """A star of `points` vertices winding `turns` times round (cx, cy)."""
    return [(round(cx + (outer if i % 2 else inner) * math.cos(2 * math.pi * turns * i / points)),
             round(cy + (outer if i % 2 else inner) * math.sin(2 * math.pi * turns * i / points)))
            for i in range(points)]


# name: (width, height, rule or "triangle", blend, colour, clip (x, y, w, h) or None, vertices)
SEEDS = {
    "triangle-inside": (16, 12, "triangle", REPLACE, 0xFF00FFFF, NO_CLIP, [(1, 1), (14, 3), (5, 10)]),
    "triangle-clipped-alpha": (16, 12, "triangle", ALPHA, 0x80C86432, (3, 2, 8, 7),
                               [(-5, -3), (20, 4), (2, 15)]),
    "triangle-whole-range": (40, 40, "triangle", ADD, 0xFF010000, NO_CLIP,
                             [(INT_MAX, INT_MAX), (INT_MIN, INT_MAX), (INT_MAX, INT_MIN)]),
    "triangle-far-sliver": (40, 7, "triangle", REPLACE, 0xFFFFFFFF, NO_CLIP,
                            [(INT_MIN, 0), (INT_MAX, 5), (INT_MAX, 6)]),
    "triangle-flat-top": (8, 8, "triangle", ADD, 0x40102030, (0, 0, 8, 8), [(0, 0), (8, 0), (0, 8)]),
    "triangle-zero-area": (8, 8, "triangle", REPLACE, 0xFF00FF00, NO_CLIP, [(0, 0), (3, 3), (7, 7)]),
    # Edges across the whole int range that still cross the surface: the 128-bit start.
    "triangle-far-diagonal": (40, 40, "triangle", REPLACE, 0xFFFFFFFF, NO_CLIP,
                              [(INT_MAX, INT_MIN + 40), (INT_MIN + 41, INT_MAX), (INT_MAX, INT_MAX)]),
    "polygon-far-diagonals": (40, 40, EVEN_ODD, ADD, 0xFF010101, (5, 0, 30, 40),
                              [(INT_MAX, INT_MIN + 40), (INT_MIN + 43, INT_MAX), (INT_MIN, INT_MIN + 7),
                               (INT_MAX, INT_MAX - 30)]),
    "triangle-tall-far-diagonal": (4, 400, "triangle", REPLACE, 0xFFFFFFFF, (0, 151, 4, 240),
                                   [(INT_MIN, INT_MIN), (INT_MAX - 300, INT_MAX), (INT_MIN, INT_MAX)]),
    "polygon-tall-far-diagonal": (3, 400, NON_ZERO, ALPHA, 0x80FFFFFF, (0, 201, 3, 100),
                                  [(INT_MIN, INT_MIN), (INT_MAX - 400, INT_MAX), (INT_MIN, INT_MAX)]),
    "rectangle-corners": (12, 9, EVEN_ODD, REPLACE, 0xFF0000FF, NO_CLIP,
                          [(2, 1), (9, 1), (9, 7), (2, 7)]),
    "bow-tie": (12, 12, NON_ZERO, ALPHA, 0x7F00FF00, NO_CLIP, [(0, 0), (10, 10), (10, 0), (0, 10)]),
    "pentagram-even-odd": (24, 24, EVEN_ODD, REPLACE, 0xFFFFFF00, NO_CLIP, star(5, 2, 11, 11, 12, 12)),
    "pentagram-non-zero": (24, 24, NON_ZERO, ADD, 0xFF202020, (4, 4, 16, 16), star(5, 2, 11, 11, 12, 12)),
    "star-many-points": (40, 40, EVEN_ODD, REPLACE, 0xFF808080, NO_CLIP, star(70, 1, 6, 19, 20, 20)),
    "star-wound-thrice": (40, 40, NON_ZERO, ALPHA, 0xC0FF8000, NO_CLIP, star(31, 3, 5, 25, 20, 20)),
    "polygon-extremes": (40, 40, NON_ZERO, REPLACE, 0xFF00FFFF, NO_CLIP,
                         [(INT_MIN, INT_MIN), (INT_MAX, INT_MIN), (10, 10), (INT_MAX, INT_MAX),
                          (INT_MIN, INT_MAX), (20, 20)]),
    "polygon-far-clip": (30, 30, EVEN_ODD, REPLACE, 0xFF00FFFF, (INT_MIN, INT_MIN, INT_MAX, INT_MAX),
                         [(-3, -3), (40, 5), (5, 40)]),
}


def encode(width, height, rule, blend, colour, clip, vertices):
    consumed = field(1, 40, width) + field(1, 400 if width <= 4 else 40, height)
    consumed += field(0, 255, 1 if rule == "triangle" else 0)
    consumed += field(0, 255, NON_ZERO if rule == NON_ZERO else EVEN_ODD)
    consumed += field(0, 2, blend) + field(0, UINT32_MAX, colour)
    consumed += field(0, 255, 0 if clip is None else 1)
    for value in clip or (0, 0, 0, 0):  # each a raw int: a clear bool, then the 32 bits
        consumed += field(0, 255, 0) + field(INT_MIN, INT_MAX, value)
    if rule != "triangle":
        consumed += field(3, 80, len(vertices))
    for x, y in vertices:  # each coordinate a raw int: selector 0, then the 32 bits
        consumed += field(0, 4, 0) + field(INT_MIN, INT_MAX, x)
        consumed += field(0, 4, 0) + field(INT_MIN, INT_MAX, y)
    return bytes(reversed(consumed))


if __name__ == "__main__":
    write_corpus("polygon", {name: encode(*seed) for name, seed in SEEDS.items()})
