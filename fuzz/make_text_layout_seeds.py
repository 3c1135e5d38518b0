#!/usr/bin/env python3
"""Writes the seed corpus of the wrapped-text fuzzer, encoded the way the fuzz target reads its
input (integers from the end of the data, the text from the front)."""
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from make_seeds import INT_MAX, INT_MIN, field, write_corpus  # noqa: E402

LEFT, CENTRE, RIGHT = 0, 1, 2


def near(value):
    """A coordinate near a 40-pixel surface (Coordinate's second choice)."""
    return field(0, 4, 1) + field(-80, 120, value)


def width(value):
    """A small wrapping width (Width's first choice), or a raw int."""
    if -2 <= value <= 200:
        return field(0, 3, 0) + field(-2, 200, value)
    return field(0, 3, 1) + field(INT_MIN, INT_MAX, value)


def built_in(text, x, y, wrap, align, w, h, scale):
    consumed = (field(0, 255, 0) + near(x) + near(y) + width(wrap) + field(0, 2, align)
                + field(1, 40, w) + field(1, 40, h) + field(0, 255, 1) + field(1, 3, scale)
                + field(0, 255, 0))
    return text + bytes(reversed(consumed))


def true_type(text, x, y, wrap, align):
    consumed = field(0, 255, 1) + near(x) + near(y) + width(wrap) + field(0, 2, align)
    return text + bytes(reversed(consumed))


SEEDS = {
    "words-left": built_in(b"ab cd  efg hijklmno", 0, 0, 32, LEFT, 40, 30, 1),
    "centred-scale-two": built_in(b"one two\n\nthree", -3, 1, 40, CENTRE, 40, 40, 2),
    "right-malformed": built_in(b"\xc3\xa9t\xc3\xa9 \xe2\x82 \xff\xfeq \xf0\x9f\x98\x80", 2, 0, 37, RIGHT, 40, 20, 1),
    "leading-spaces": built_in(b"      x  y   ", 0, 0, 16, RIGHT, 30, 30, 1),
    "no-width-centre": built_in(b"a\nabc\nab", 5, 5, 0, CENTRE, 30, 30, 1),
    "far-right": built_in(b"abc def", 0, 0, INT_MAX, RIGHT, 40, 10, 1),
    "truetype-words": true_type(b"The quick brown fox jumps", 0, 0, 30, LEFT),
    "truetype-centre": true_type(b"Wide Wwww i\n\nlast", -4, 2, 25, CENTRE),
    "truetype-right-no-width": true_type(b"ab\nabcdef", 3, 0, -1, RIGHT),
}

write_corpus("text_layout", SEEDS)
