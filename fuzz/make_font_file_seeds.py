#!/usr/bin/env python3
"""Writes the seed corpus of the font-file fuzzer: small BDF (bitmap) fonts, drawable and not,
each followed by the pixel size the target reads from the end of its input."""
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from make_seeds import field, write_corpus  # noqa: E402


def bdf(font_box, glyph_box, dwidth, rows, ascent=None, descent=None, size=8):
    """A BDF font of one glyph 'A': boxes are (w, h, x, y), rows its bitmap lines in hex."""
    text = "STARTFONT 2.1\nFONT k\nSIZE %d 75 75\nFONTBOUNDINGBOX %d %d %d %d\n" % (size, *font_box)
    if ascent is not None:
        text += ("STARTPROPERTIES 2\nFONT_ASCENT %d\nFONT_DESCENT %d\nENDPROPERTIES\n"
                 % (ascent, descent))
    text += "CHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH %d 0\nBBX %d %d %d %d\nBITMAP\n" % (
        dwidth, *glyph_box)
    return (text + "".join(row + "\n" for row in rows) + "ENDCHAR\nENDFONT\n").encode()


LETTER = ["60", "90", "90", "F0", "90", "90", "00", "00"]

SEEDS = {
    "letter": bdf((4, 8, 0, -2), (4, 8, 0, -2), 5, LETTER, 6, 2) + bytes(reversed(field(1, 48, 8))),
    "letter-asked-larger": bdf((4, 8, 0, -2), (4, 8, 0, -2), 5, LETTER, 6, 2)
    + bytes(reversed(field(1, 48, 40))),
    "height-zero": bdf((0, 0, 0, 0), (0, 0, 0, 0), 1, [], size=0) + bytes(reversed(field(1, 48, 16))),
    "ink-outside-a-zero-line": bdf((0, 0, 0, 0), (4, 4, 0, 0), 5, ["F0"] * 4, size=0)
    + bytes(reversed(field(1, 48, 16))),
    "nothing-to-draw": bdf((0, 0, 0, 0), (0, 0, 0, 0), 0, [], 6, 2) + bytes(reversed(field(1, 48, 16))),
    "wide-and-deep": bdf((16, 20, -3, -9), (16, 20, -3, -9), 14, ["FFFF"] * 20, 4, 3)
    + bytes(reversed(field(1, 48, 12))),
    # A glyph with a box and no BITMAP rows: FreeType gives it a size and no pixels.
    "glyph-without-bitmap": b"STARTFONT\nFONT k\nSIZE\nFONTBOUNDINGBOX 4 8\nCHARS\nSTARTCHAR \n"
    b"ENCODING\nBBX 4 5\nENDCHAR\nENDFONT\n" + bytes(reversed(field(1, 48, 40))),
}

if __name__ == "__main__":
    write_corpus("font_file", SEEDS)
