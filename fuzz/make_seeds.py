#!/usr/bin/env python3
"""Writes the seed corpora of the line, text and blit fuzzers: one file per case, encoded the
way the fuzz target reads its input (FuzzedDataProvider takes integers from the end of the data
and the remaining bytes, the text fuzzer's text, from the front)."""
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


def write_corpus(name, seeds):
    """Writes seeds (file name: bytes) into fuzz/corpus/<name>."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", name)
    os.makedirs(folder, exist_ok=True)
    for file, data in seeds.items():
        with open(os.path.join(folder, file), "wb") as out:
            out.write(data)


REPLACE, ALPHA, ADD = 0, 1, 2

# name: (text, width, height, x, y, scale, clip (x, y, w, h) or None, blend)
TEXT_SEEDS = {
    "word": (b"Kestrova", 40, 10, 1, 1, 1, None, REPLACE),
    "two-lines-clipped": (b"Mg\n#W", 12, 12, -3, -2, 2, (2, 1, 6, 7), ALPHA),
    "every-byte": (bytes(range(1, 256)), 40, 24, -900, 0, 1, None, ADD),
    "huge-scale-at-int-min": (b"W\nM", 16, 16, INT_MIN, INT_MIN, INT_MAX, None, ADD),
    "past-int-max": (b"A" * 40, 30, 10, INT_MAX - 100, 0, 1 << 27, (0, 0, INT_MAX, INT_MAX), REPLACE),
    "many-newlines": (b"\n" * 60 + b"x", 10, 10, 0, -470, 8, None, ADD),
}


def encode_text(text, width, height, x, y, scale, clip, blend):
    raw = lambda value: field(0, 4, 0) + field(INT_MIN, INT_MAX, value)  # a raw-int coordinate
    consumed = field(1, 40, width) + field(1, 40, height) + raw(x) + raw(y)
    consumed += field(0, 3, 1) + field(INT_MIN, INT_MAX, scale)  # the raw-int scale
    consumed += [1 if clip else 0]
    for value in clip or ():
        consumed += raw(value)
    consumed += field(0, 2, blend)
    return text + bytes(reversed(consumed))


# The blit fuzzer reads its choices with FuzzedDataProvider too; a few byte patterns give it
# small surfaces, every mode and both flips to start from.
BLIT_SEEDS = {
    "zeros": bytes(64),
    "ones": b"\xff" * 64,
    "ascending": bytes(range(96)),
    "descending": bytes(reversed(range(96))),
    "alternating": b"\x55\xaa" * 40,
}


if __name__ == "__main__":
    write_corpus("line", {name: encode(*seed) for name, seed in SEEDS.items()})
    write_corpus("text", {name: encode_text(*seed) for name, seed in TEXT_SEEDS.items()})
    write_corpus("blit", BLIT_SEEDS)
