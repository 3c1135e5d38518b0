#!/usr/bin/env python3
"""Writes the seed corpus of the anti-aliased fill fuzzer (FillPath against the exact
reference, then StrokePath): one file per path, encoded the way the fuzz target reads its
input."""
import math
import struct
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from make_seeds import INT_MAX, INT_MIN, field, write_corpus  # noqa: E402

UINT32_MAX = 2**32 - 1
REPLACE, ALPHA, ADD = 0, 1, 2
EVEN_ODD, NON_ZERO = 0, 1
BUTT, SQUARE, ROUND = 0, 1, 2
MITER, BEVEL, ROUND_JOIN = 0, 1, 2
NAN = float("nan")
INF = float("inf")
FLT_MAX = struct.unpack("<f", struct.pack("<I", 0x7F7FFFFF))[0]
HUGE_RX = float.fromhex("0x1.c363ccp+127")  # a float near 3e38


def value(v, extent):
    """One float: on the 1/1024 grid near the surface when it is there (selector 1), otherwise
    its raw bits (selector 0)."""
    if math.isfinite(v) and v * 1024 == int(v * 1024) and -2 * extent * 1024 <= v * 1024 <= 3 * extent * 1024:
        return field(0, 4, 1) + field(-2 * extent * 1024, 3 * extent * 1024, int(v * 1024))
    bits = struct.unpack("<I", struct.pack("<f", v))[0]
    return field(0, 4, 0) + field(0, UINT32_MAX, bits)


def point(p, width, height):
    return value(p[0], width) + value(p[1], height)


def command(c, width, height):
    """One builder call: (name, arguments…)."""
    extent = max(width, height)
    name, args = c[0], c[1:]
    if name == "move":
        return field(0, 9, 0) + point(args[0], width, height)
    if name == "line":
        return field(0, 9, 1) + point(args[0], width, height)
    if name == "quad":
        return field(0, 9, 2) + point(args[0], width, height) + point(args[1], width, height)
    if name == "cubic":
        return field(0, 9, 3) + sum((point(p, width, height) for p in args), [])
    if name == "arc":  # centre, rx, ry, start, sweep
        centre, rx, ry, start, sweep = args
        return (field(0, 9, 4) + point(centre, width, height) + value(rx, extent) + value(ry, extent) +
                value(start, 4) + value(sweep, 4))
    if name == "close":
        return field(0, 9, 5)
    if name == "circle":
        return field(0, 9, 6) + point(args[0], width, height) + value(args[1], extent) + field(0, 255, 1)
    if name == "ellipse":
        return (field(0, 9, 6) + point(args[0], width, height) + value(args[1], extent) + field(0, 255, 0) +
                value(args[2], extent))
    if name == "rounded":  # corner, size, four radii
        corner, size, radii = args
        return (field(0, 9, 7) + point(corner, width, height) + point(size, width, height) +
                sum((value(r, extent) for r in radii), []) + field(0, 255, 0))
    if name == "pie":  # centre, r, start, sweep
        centre, r, start, sweep = args
        return (field(0, 9, 8) + point(centre, width, height) + value(r, extent) + value(start, 4) +
                field(0, 255, 1) + value(sweep, 4))
    if name == "ring":  # centre, inner, outer
        centre, inner, outer = args
        return (field(0, 9, 8) + point(centre, width, height) + value(inner, extent) + value(0, 4) +
                field(0, 255, 0) + value(outer, extent))
    if name == "star":  # centre, inner, outer, points, turns, closed
        centre, inner, outer, points, turns, closed = args
        return (field(0, 9, 9) + point(centre, width, height) + value(inner, extent) + value(outer, extent) +
                field(1, 1500, points) + field(1, 5, turns) + field(0, 255, int(closed)))
    raise ValueError(name)


# name: (width, height, rule, blend, colour, clip (x, y, w, h) or None, pen (width, cap, join,
# miter limit), commands)
PEN = (1.5, ROUND, ROUND_JOIN, 4)
SEEDS = {
    "triangle": (8, 8, NON_ZERO, REPLACE, 0xFFFFFFFF, None, PEN,
                 [("move", (0.5, 0.5)), ("line", (7.25, 2)), ("line", (3, 7.75)), ("close",)]),
    "quad-and-cubic": (12, 12, EVEN_ODD, ALPHA, 0x80C86432, None, (2.5, SQUARE, BEVEL, 4),
                       [("move", (0.5, 9)), ("quad", (5, -6), (11.5, 8.25)),
                        ("cubic", (14, 2), (-4, 9), (1, 10.5)), ("close",)]),
    "circle-clipped": (12, 10, NON_ZERO, ADD, 0xFF404040, (2, 1, 7, 6), (1, BUTT, MITER, 10),
                       [("circle", (6, 5), 4.75)]),
    "ring-and-pie": (12, 12, EVEN_ODD, REPLACE, 0xFFFFFFFF, None, PEN,
                     [("ring", (6, 6), 2.25, 5.5), ("pie", (6, 6), 5.75, -0.5, 2.1)]),
    "rounded-rect": (12, 12, NON_ZERO, ALPHA, 0xC0FF8000, None, (3, ROUND, MITER, 1),
                     [("rounded", (0.5, 1.25), (10.75, 9.5), (3, 1, 6, 0))]),
    "arc-open": (12, 12, NON_ZERO, REPLACE, 0xFFFFFFFF, None, (2, BUTT, ROUND_JOIN, 4),
                 [("arc", (6, 6), 5.5, 3.25, 0.3, 4)]),
    "huge-coordinates": (10, 10, NON_ZERO, REPLACE, 0xFFFFFFFF, None, PEN,
                         [("move", (-FLT_MAX, -FLT_MAX)), ("line", (FLT_MAX, 0)), ("line", (-1e30, 1e30)),
                          ("close",), ("move", (2, 2)), ("cubic", (1e30, -1e30), (-1e30, 1e30), (8, 9))]),
    "huge-circle": (10, 10, EVEN_ODD, REPLACE, 0xFFFFFFFF, None, PEN,
                    [("circle", (5, 1e6), 1e6 - 4.5), ("arc", (0, 0), 1e30, 1e30, 0, 1)]),
    "not-finite": (8, 8, NON_ZERO, ADD, 0xFFFFFFFF, None, (INF, BUTT, MITER, NAN),
                   [("move", (1, 1)), ("line", (NAN, 3)), ("line", (6, 7)), ("close",),
                    ("move", (0.5, 0.5)), ("line", (7.5, 0.5)), ("line", (INF, 7)), ("circle", (4, 4), 2.5),
                    ("quad", (NAN, NAN), (1, 1))]),
    "tiny": (6, 6, NON_ZERO, REPLACE, 0xFFFFFFFF, None, (1e-30, ROUND, ROUND_JOIN, 4),
             [("move", (1e-30, 1e-30)), ("line", (2.5, 1e-38)), ("line", (1e-45, 3.75)), ("close",)]),
    "many-points": (16, 16, EVEN_ODD, REPLACE, 0xFFFFFFFF, None, (0.5, BUTT, MITER, 4),
                    [("star", (8, 8), 3.25, 7.75, 1500, 3, True)]),
    "star-open-stroked": (16, 16, NON_ZERO, ALPHA, 0x7F00FF00, (3, 3, 9, 9), (1.25, SQUARE, MITER, 2),
                          [("star", (8, 8), 2, 9, 40, 1, False)]),
    # The rasteriser alone: a tie half a step off the grid, steps of 1/2^20, points past the
    # float range, a non-finite run beside a finite one.
    "flat-ties": (6, 6, NON_ZERO, REPLACE, 0xFFFFFFFF, None, PEN,
                  [("flat", [([(0.5, 2048, 0.25, 0), (5.5, -2048, 1, 1), (3, 0, 5.75, 4096)], True),
                             ([(1, 1, 1, -1), (4, 0, 1, 0), (4, 0, 4, 0), (1, 0, 4, 0)], False)])]),
    "flat-far-and-not-finite": (8, 8, EVEN_ODD, ALPHA, 0x80FFFFFF, None, PEN,
                                [("flat", [([(-FLT_MAX, 0, 0, 0), (FLT_MAX, 0, 0, 0), (4, 3, 1e30, 0)], True),
                                           ([(1, 0, 1, 0), (NAN, 0, 3, 0), (6, 0, 6, 0)], True),
                                           ([(0, 0, 0, 0), (8, 0, 0, 0), (8, 0, 8, 0), (0, 0, 8, 0)], True)])]),
    "far-clip": (8, 8, NON_ZERO, REPLACE, 0xFFFFFFFF, (INT_MIN, INT_MIN, INT_MAX, INT_MAX), PEN,
                 [("circle", (4, 4), 6)]),
    # Huge, very flat ellipses touching the surface, whose points near it double arithmetic
    # cannot tell apart; a straight quad to the float range under a pen of 1e30 (its region
    # grown by the reach); the largest pen and miter limit on the largest points.
    "flat-huge-ellipses": (16, 16, NON_ZERO, REPLACE, 0xFFFFFFFF, None, PEN,
                           [("arc", (-HUGE_RX, float.fromhex("0x1.2fep+1")), HUGE_RX, float.fromhex("0x1.1p-4"), 0, 6.2831853),
                            ("ellipse", (-FLT_MAX, 8), FLT_MAX, 5.75)]),
    "huge-pen-straight-quad": (16, 16, NON_ZERO, REPLACE, 0xFFFFFFFF, None, (1e30, BUTT, MITER, 4),
                               [("move", (4, 4)), ("quad", (4, 4), (-FLT_MAX, -FLT_MAX))]),
    "largest-pen-and-points": (8, 8, NON_ZERO, REPLACE, 0xFFFFFFFF, None, (FLT_MAX, SQUARE, MITER, FLT_MAX),
                               [("move", (FLT_MAX, FLT_MAX)), ("line", (-FLT_MAX, FLT_MAX)),
                                ("quad", (FLT_MAX, -FLT_MAX), (-FLT_MAX, -FLT_MAX)), ("close",)]),
}


def encode(width, height, rule, blend, colour, clip, pen, commands):
    consumed = field(1, 16, width) + field(1, 16, height)
    consumed += field(0, 255, rule) + field(0, 2, blend) + field(0, UINT32_MAX, colour)
    consumed += field(0, 255, 0 if clip is None else 1)
    for v in clip or ():  # each a raw int: selector 0, then the 32 bits
        consumed += field(0, 4, 0) + field(INT_MIN, INT_MAX, v)
    pen_width, cap, join, miter = pen
    consumed += value(pen_width, width) + field(0, 2, cap) + field(0, 2, join) + value(miter, 8)
    if commands and commands[0][0] == "flat":  # runs of (points with offsets in 1/2^20, closed)
        runs = commands[0][1]
        consumed += field(0, 255, 1) + field(0, 6, len(runs))
        for points, closed in runs:
            consumed += field(0, 40, len(points))
            for x, dx, y, dy in points:
                consumed += value(x, width) + field(-4096, 4096, dx) + value(y, height) + field(-4096, 4096, dy)
            consumed += field(0, 255, int(closed))
        return bytes(reversed(consumed))
    consumed += field(0, 255, 0) + field(0, 48, len(commands))
    for c in commands:
        consumed += command(c, width, height)
    return bytes(reversed(consumed))


if __name__ == "__main__":
    write_corpus("smooth_fill", {name: encode(*seed) for name, seed in SEEDS.items()})
