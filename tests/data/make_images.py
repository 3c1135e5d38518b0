#!/usr/bin/env python3
"""Writes the image files of the loader tests and the image fuzzer's seeds:
  tests/data/images/   small valid images whose pixels the tests know (see Expected below), and
                       more in pixels.txt: one line per file, "<file> <width> <height>" and
                       each pixel's ARGB8888 word in hex, row after row
  tests/data/hostile/  files a loader must refuse, and reasons.txt: one line per file,
                       "<file> <keyword of the reason>"
  fuzz/corpus/image/   both sets, as seeds
Run it from anywhere; it rewrites those folders whole."""
import base64
import os
import shutil
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMAGES = os.path.join(ROOT, "tests", "data", "images")
HOSTILE = os.path.join(ROOT, "tests", "data", "hostile")
SEEDS = os.path.join(ROOT, "fuzz", "corpus", "image")

ALPHAS = [255, 0, 128, 1, 254, 77]


def expected(x, y):
    """The pixels of the valid images, (r, g, b, a); the tests compute the same."""
    return ((40 * x + 10) & 255, (60 * y + 20) & 255, (90 + 7 * x * y) & 255,
            ALPHAS[(x + 3 * y) % len(ALPHAS)])


W, H = 3, 2


# PNG ---------------------------------------------------------------------------------------
def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


SIGNATURE = b"\x89PNG\r\n\x1a\n"


def ihdr(w, h, depth=8, colour=6, interlace=0, compression=0, filter_method=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, compression, filter_method,
                                      interlace))


def png(w, h, rows, depth=8, colour=6, before_idat=b"", interlace=0):
    """Every row with filter type 0 (None)."""
    return png_data(w, h, b"".join(b"\x00" + row for row in rows), depth, colour, before_idat,
                    interlace)


def png_data(w, h, raw, depth=8, colour=6, before_idat=b"", interlace=0, compressed=None):
    """A PNG of the given filtered rows (raw), or of the given compressed bytes."""
    data = zlib.compress(raw) if compressed is None else compressed
    return (SIGNATURE + ihdr(w, h, depth, colour, interlace) + before_idat +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


# Adam7: where each of the seven passes starts and how far it steps, in x and in y.
ADAM7 = [(0, 8, 0, 8), (4, 8, 0, 8), (0, 4, 4, 8), (2, 4, 0, 4), (0, 2, 2, 4), (1, 2, 0, 2), (0, 1, 1, 2)]


def adam7_rows(pixel):
    """The rows of an interlaced image, pass after pass; a pass with no pixels has no rows."""
    rows = []
    for x0, dx, y0, dy in ADAM7:
        columns = range(x0, W, dx)
        if not columns:
            continue
        rows += [b"".join(pixel(x, y) for x in columns) for y in range(y0, H, dy)]
    return rows


def rgba_rows():
    return [bytes(c for x in range(W) for c in expected(x, y)) for y in range(H)]


def rgb_rows():
    return [bytes(c for x in range(W) for c in expected(x, y)[:3]) for y in range(H)]


def rgba_pixel(x, y):
    return bytes(expected(x, y))


def ancillary_chunks():
    """Chunks the pixels do not depend on, each damaged in a way the PNG decoder would report
    on standard error: the loader passes over them."""
    return (chunk(b"gAMA", b"\0\0\0\0") + chunk(b"sRGB", b"\x09") + chunk(b"cHRM", b"\0" * 32) +
            chunk(b"iCCP", b"x\0\0" + zlib.compress(b"\0" * 20)) + chunk(b"tEXt", b"\0empty key") +
            chunk(b"pHYs", b"\0") + chunk(b"bKGD", b"\0") + chunk(b"zTXt", b"k\0\0not zlib"))


def palette_png():
    """Indexed colour, one index per pixel, every alpha through tRNS."""
    colours = [expected(x, y) for y in range(H) for x in range(W)]
    plte = chunk(b"PLTE", b"".join(bytes(c[:3]) for c in colours))
    trns = chunk(b"tRNS", bytes(c[3] for c in colours))
    rows = [bytes(y * W + x for x in range(W)) for y in range(H)]
    return png(W, H, rows, 8, 3, plte + trns)


def pack_samples(samples, depth):
    """One row of samples of the given bit depth, packed as PNG packs them (big-endian)."""
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in samples)
    if depth == 8:
        return bytes(samples)
    bits = "".join(format(v, "0%db" % depth) for v in samples)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def argb(r, g, b, a):
    return (a << 24) | (r << 16) | (g << 8) | b


def to8(value, depth):
    """A sample as 8 bits: small depths scaled up, 16 bits cut to their high byte."""
    if depth == 16:
        return value >> 8
    return value * 255 // ((1 << depth) - 1)


def grey_trns(depth):
    """Grey with a transparent grey (colour type 0 with tRNS): 8 x 2 samples counting up (16
    bits: in steps of 4099), the value of pixel 1 transparent wherever it comes."""
    w, h = 8, 2

    def sample(x, y):
        n = x + w * y
        return (n * 4099) & 0xFFFF if depth == 16 else n % (1 << depth)

    key = sample(1, 0)
    rows = [pack_samples([sample(x, y) for x in range(w)], depth) for y in range(h)]
    data = png(w, h, rows, depth, 0, chunk(b"tRNS", struct.pack(">H", key)))
    pixels = []
    for y in range(h):
        for x in range(w):
            v = to8(sample(x, y), depth)
            pixels.append(argb(v, v, v, 0 if sample(x, y) == key else 255))
    return data, w, h, pixels


def rgb_trns():
    """Colour type 2 with tRNS: the colour of pixel (1, 0) transparent."""
    key = expected(1, 0)[:3]
    data = png(W, H, rgb_rows(), 8, 2, chunk(b"tRNS", struct.pack(">HHH", *key)))
    pixels = [argb(*expected(x, y)[:3], 0 if expected(x, y)[:3] == key else 255)
              for y in range(H) for x in range(W)]
    return data, W, H, pixels


def grey_alpha():
    """Colour type 4: grey and alpha, the grey the pattern's red."""
    rows = [bytes(c for x in range(W) for c in (expected(x, y)[0], expected(x, y)[3]))
            for y in range(H)]
    pixels = [argb(expected(x, y)[0], expected(x, y)[0], expected(x, y)[0], expected(x, y)[3])
              for y in range(H) for x in range(W)]
    return png(W, H, rows, 8, 4), W, H, pixels


def pattern_pixels(w=W, h=H):
    return [argb(*expected(x, y)) for y in range(h) for x in range(w)]


def rgba16():
    """16 bits a sample, each the pattern's value in the high byte and 0xFF in the low one."""
    rows = [b"".join(struct.pack(">HHHH", *(v << 8 | 0xFF for v in expected(x, y)))
                     for x in range(W)) for y in range(H)]
    return png(W, H, rows, 16, 6), W, H, pattern_pixels()


def gamma():
    """A valid gAMA (1/2.2), sRGB and cHRM before the data: the stored pixels come out as they are."""
    side = (chunk(b"gAMA", struct.pack(">I", 45455)) + chunk(b"sRGB", b"\0") +
            chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)))
    return png(W, H, rgba_rows(), before_idat=side), W, H, pattern_pixels()


def palette_short_trns():
    """Four colours in 2 bits a pixel, tRNS for the first two only: the rest opaque."""
    colours = [(200, 10, 20), (30, 220, 40), (50, 60, 230), (7, 8, 9)]
    alphas = [0, 128]
    w, h = 5, 2
    index = [[(x + 2 * y) % 4 for x in range(w)] for y in range(h)]
    rows = [pack_samples(index[y], 2) for y in range(h)]
    plte = chunk(b"PLTE", b"".join(bytes(c) for c in colours))
    data = png(w, h, rows, 2, 3, plte + chunk(b"tRNS", bytes(alphas)))
    pixels = [argb(*colours[i], alphas[i] if i < len(alphas) else 255) for row in index for i in row]
    return data, w, h, pixels


def interlaced_big():
    """Adam7 over 9 x 9: every pass has pixels; the rows filtered Sub, one after another."""
    w = h = 9

    def pixel(x, y):
        return bytes(((13 * x + 7 * y) & 255, (x * y * 5) & 255, (200 - 3 * x) & 255, (60 + 20 * y) & 255))

    raw = b""
    for x0, dx, y0, dy in ADAM7:
        columns = list(range(x0, w, dx))
        if not columns:
            continue
        for y in range(y0, h, dy):
            row = b"".join(pixel(x, y) for x in columns)
            sub = bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 255 for i in range(len(row)))
            raw += b"\x01" + sub
    data = png_data(w, h, raw, interlace=1)
    pixels = [argb(*pixel(x, y)) for y in range(h) for x in range(w)]
    return data, w, h, pixels


def more_images():
    """The images of pixels.txt: name to (bytes, width, height, ARGB words)."""
    images = {"grey%d-trns.png" % d: grey_trns(d) for d in (1, 2, 4, 8, 16)}
    images.update({"rgb-trns.png": rgb_trns(), "grey-alpha.png": grey_alpha(),
                   "rgba16.png": rgba16(), "gamma.png": gamma(),
                   "palette-short-trns.png": palette_short_trns(),
                   "interlaced-9.png": interlaced_big(), "ops.qoi": qoi_ops(),
                   "rgb565.bmp": bmp565()})
    images.update(jpeg_images())
    return images


# BMP ---------------------------------------------------------------------------------------
def bmp_header(w, h, bits=24, info=40, data_size=0, offset=54):
    file_header = b"BM" + struct.pack("<IHHI", offset + data_size, 0, 0, offset)
    if info == 12:
        return file_header + struct.pack("<IHHHH", 12, w & 0xFFFF, h & 0xFFFF, 1, bits)
    return file_header + struct.pack("<IiiHHIIiiII", info, w, h, 1, bits, 0, data_size, 2835,
                                     2835, 0, 0)


def exact8(v, bits):
    """An n-bit field value in 8 bits: floor(v * 255 / (2^n - 1) + 1/2)."""
    top = (1 << bits) - 1
    return (2 * 255 * v + top) // (2 * top)


def bmp565():
    """16-bit pixels, 5-6-5 bit fields after a 40-byte header, bottom-up: values that the bit
    copying expansion (v << 3 | v >> 2) would give one off."""
    values = [[0x0000, 0x0843, 0x18E3, 0xFFFF], [0x39E7, 0x7BEF, 0xA514, 0xF81F]]
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    data = b"".join(struct.pack("<4H", *row) for row in reversed(values))
    header = bmp_header(4, 2, 16, 40, len(data), 54 + 12)
    header = header[:30] + struct.pack("<I", 3) + header[34:]  # BI_BITFIELDS
    pixels = [argb(exact8(v >> 11, 5), exact8(v >> 5 & 63, 6), exact8(v & 31, 5), 255)
              for row in values for v in row]
    return header + masks + data, 4, 2, pixels


def bmp24():
    """Bottom-up rows of blue, green, red, padded to four bytes; alpha is not stored."""
    rows = []
    for y in reversed(range(H)):
        row = b"".join(bytes((b, g, r)) for r, g, b, _ in (expected(x, y) for x in range(W)))
        rows.append(row + b"\x00" * (-len(row) % 4))
    data = b"".join(rows)
    return bmp_header(W, H, 24, 40, len(data)) + data


# QOI ---------------------------------------------------------------------------------------
def qoi_header(w, h, channels=4, colour_space=0):
    return b"qoif" + struct.pack(">IIBB", w, h, channels, colour_space)


QOI_END = b"\x00" * 7 + b"\x01"


def qoi():
    """Every pixel as a literal QOI_OP_RGBA chunk."""
    data = b"".join(b"\xff" + bytes(expected(x, y)) for y in range(H) for x in range(W))
    return qoi_header(W, H) + data + QOI_END


def qoi_ops():
    """4 x 2 pixels, one chunk of each kind: RGB, DIFF, LUMA, RGBA, INDEX (of the first pixel,
    whose hash is 9), RUN of 3."""
    chunks = (b"\xfe" + bytes((10, 20, 30)) +  # (10, 20, 30)
              bytes((0x40 | 3 << 4 | 0 << 2 | 2,)) +  # +1, -2, +0: (11, 18, 30)
              bytes((0x80 | 42, 11 << 4 | 4)) +  # green +10, red +13, blue +6: (24, 28, 36)
              b"\xff" + bytes((200, 100, 50, 128)) +
              bytes((9,)) + bytes((0xC0 | 2,)))
    colours = [(10, 20, 30, 255), (11, 18, 30, 255), (24, 28, 36, 255), (200, 100, 50, 128)]
    colours += [(10, 20, 30, 255)] * 4
    return qoi_header(4, 2, 3, 1) + chunks + QOI_END, 4, 2, [argb(*c) for c in colours]


# JPEG --------------------------------------------------------------------------------------
def segment(marker, data):
    return bytes((0xFF, marker)) + struct.pack(">H", len(data) + 2) + data


def sof(w, h):
    return segment(0xC0, struct.pack(">BHHB", 8, h, w, 1) + b"\x01\x11\x00")


APP0 = segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")


def jpeg(w, h, sampling, value, adobe=None):
    """A baseline JPEG whose 8 x 8 blocks are flat: sampling holds each component's (h, v)
    factors, value(component, block x, block y) its sample in that block. Every quantiser is 1
    and every block only a DC coefficient, (sample - 128) * 8, so each decodes to its sample
    exactly. One DC Huffman table (category n: the 4-bit code n), one AC table (only the end of
    block, the 1-bit code 0). adobe: the transform of an Adobe marker (0: CMYK), or none."""
    hmax = max(f[0] for f in sampling)
    vmax = max(f[1] for f in sampling)
    out = b"\xff\xd8"
    if adobe is not None:
        out += segment(0xEE, b"Adobe" + struct.pack(">HHHB", 100, 0, 0, adobe))
    out += segment(0xDB, b"\x00" + b"\x01" * 64)
    out += segment(0xC0, struct.pack(">BHHB", 8, h, w, len(sampling)) +
                   b"".join(bytes((i + 1, fh << 4 | fv, 0)) for i, (fh, fv) in enumerate(sampling)))
    out += segment(0xC4, b"\x00" + bytes(3) + bytes((12,)) + bytes(12) + bytes(range(12)))
    out += segment(0xC4, b"\x10" + bytes((1,)) + bytes(15) + b"\x00")
    out += segment(0xDA, bytes((len(sampling),)) +
                   b"".join(bytes((i + 1, 0)) for i in range(len(sampling))) + b"\x00\x3f\x00")
    bits = []
    predicted = [0] * len(sampling)
    mcus_x = -(-w // (8 * hmax)) if len(sampling) > 1 else -(-w // 8)
    mcus_y = -(-h // (8 * vmax)) if len(sampling) > 1 else -(-h // 8)
    for my in range(mcus_y):
        for mx in range(mcus_x):
            for c, (fh, fv) in enumerate(sampling):
                if len(sampling) == 1:
                    fh = fv = 1
                for by in range(fv):
                    for bx in range(fh):
                        dc = (value(c, mx * fh + bx, my * fv + by) - 128) * 8
                        diff, predicted[c] = dc - predicted[c], dc
                        size = abs(diff).bit_length()
                        bits += [size >> i & 1 for i in (3, 2, 1, 0)]
                        extra = diff if diff >= 0 else diff + (1 << size) - 1
                        bits += [extra >> i & 1 for i in range(size - 1, -1, -1)]
                        bits.append(0)  # end of block
    bits += [1] * (-len(bits) % 8)
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        out += bytes((byte, 0)) if byte == 0xFF else bytes((byte,))
    return out + b"\xff\xd9"


GREY_BLOCKS = [[0, 77], [128, 255]]
CMYK_BLOCKS = [(255, 255, 255, 128), (200, 100, 30, 250)]  # stored (Adobe: inverted) C, M, Y, K


def cmyk_colour(c, m, y, k):
    """Stored CMYK as RGB: each of C, M, Y times K / 255, rounded to nearest (never a tie)."""
    return tuple((v * k + 127) // 255 for v in (c, m, y)) + (255,)


def jpeg_images():
    """Grey in four blocks; YCbCr 4:2:0 whose chroma is 128 (so each pixel is its luma); CMYK
    with an Adobe marker, a 50 % grey in the first block."""
    grey = jpeg(16, 16, [(1, 1)], lambda c, x, y: GREY_BLOCKS[y][x])
    ycc = jpeg(16, 16, [(2, 2), (1, 1), (1, 1)],
               lambda c, x, y: GREY_BLOCKS[y][x] if c == 0 else 128)
    cmyk = jpeg(16, 8, [(1, 1)] * 4, lambda c, x, y: CMYK_BLOCKS[x][c], adobe=0)
    blocks = [argb(v, v, v, 255) for v in (0, 77, 128, 255)]
    grey_pixels = [blocks[(y // 8) * 2 + x // 8] for y in range(16) for x in range(16)]
    cmyk_pixels = [argb(*cmyk_colour(*CMYK_BLOCKS[x // 8])) for y in range(8) for x in range(16)]
    return {"grey.jpg": (grey, 16, 16, grey_pixels), "ycc-420.jpg": (ycc, 16, 16, grey_pixels),
            "cmyk.jpg": (cmyk, 16, 8, cmyk_pixels)}


def main():
    good_png = png(W, H, rgba_rows())
    images = {
        "rgba.png": good_png,
        "rgb.png": png(W, H, rgb_rows(), 8, 2),
        "palette.png": palette_png(),
        "interlaced.png": png(W, H, adam7_rows(rgba_pixel), interlace=1),
        "ancillary.png": png(W, H, rgba_rows(), before_idat=ancillary_chunks()),
        "rgb.bmp": bmp24(),
        "rgba.qoi": qoi(),
    }
    idat = good_png.index(b"IDAT")
    bad_crc = bytearray(good_png)
    bad_crc[idat + 6] ^= 0x55  # a byte of the compressed data: the chunk's CRC no longer fits
    garbage_idat = SIGNATURE + ihdr(W, H) + chunk(b"IDAT", b"\x78\x9c not zlib data") + chunk(b"IEND", b"")
    good_bmp = images["rgb.bmp"]
    raw = b"".join(b"\x00" + row for row in rgba_rows())
    row_size = 1 + 4 * W
    compressed = zlib.compress(raw)
    broken = bytearray(compressed)
    broken[2] ^= 0x06  # the first block's type: stored, whose lengths then do not match
    bad_adler = compressed[:-1] + bytes([compressed[-1] ^ 1])
    unfinished = zlib.compressobj()
    unfinished = unfinished.compress(raw) + unfinished.flush(zlib.Z_SYNC_FLUSH)
    bad_filter = bytearray(raw)
    bad_filter[row_size] = 5
    interlaced_raw = b"".join(b"\x00" + row for row in adam7_rows(rgba_pixel))
    # Rows that repeat 64 pixels back, compressed with a 32 KiB window, in a stream that declares
    # a 256-byte window.
    far_row = bytes(range(256))
    far = zlib.compress(b"".join(b"\x00" + far_row for _ in range(8)))
    far = bytes([0x08, 0x1D]) + far[2:]
    palette = chunk(b"PLTE", b"\x10\x20\x30" * 4)
    indexed = b"".join(b"\x00" + bytes(W) for _ in range(H))
    split = len(compressed) // 2
    grey_jpeg = jpeg_images()["grey.jpg"][0]
    grey_data = grey_jpeg.index(b"\xff\xda") + 10  # the first byte of the image data
    hostile = [
        ("empty.png", b"", "empty"),
        ("three-bytes.png", b"\x89PN", "truncated"),
        ("png-signature-only.png", SIGNATURE, "truncated"),
        ("png-bad-signature.png", b"\x89PNG\r\n\x1a\x00" + good_png[8:], "signature"),
        ("png-text-chunk-first.png", SIGNATURE + chunk(b"tEXt", b"a\x00b") + good_png[8:], "IHDR"),
        ("png-huge.png", SIGNATURE + ihdr(100000, 100000) + chunk(b"IEND", b""), "too large"),
        ("png-overflow.png", SIGNATURE + ihdr(0xFFFFFFFF, 0xFFFFFFFF) + chunk(b"IEND", b""), "too large"),
        ("png-one-past-the-limit.png", SIGNATURE + ihdr(2**26 + 1, 1) + chunk(b"IEND", b""), "too large"),
        ("png-zero-width.png", SIGNATURE + ihdr(0, 5) + chunk(b"IEND", b""), "no pixels"),
        ("png-truncated-data.png", good_png[:idat + 12], "truncated"),
        ("png-bad-crc.png", bytes(bad_crc), "CRC"),
        ("png-not-zlib.png", garbage_idat, "damaged compressed image data"),
        ("png-corrupt-deflate.png", png_data(W, H, raw, compressed=bytes(broken)), "damaged compressed image data"),
        ("png-bad-adler.png", png_data(W, H, raw, compressed=bad_adler), "incorrect data check"),
        ("png-row-short.png", png_data(W, H, raw[:-row_size]), "not enough image data"),
        ("png-byte-extra.png", png_data(W, H, raw + b"\x00"), "too much image data"),
        ("png-no-stream-end.png", png_data(W, H, raw, compressed=unfinished), "does not end"),
        ("png-after-stream-end.png", png_data(W, H, raw, compressed=compressed + b"\x00"), "after the end"),
        ("png-bad-filter.png", png_data(W, H, bytes(bad_filter)), "row 1 of the image data has filter type 5"),
        ("png-interlaced-row-short.png", png_data(W, H, interlaced_raw[:-row_size], interlace=1), "not enough image data"),
        ("png-interlaced-as-plain.png", png_data(W, H, raw, interlace=1), "filter type"),
        ("png-far-distance.png", png_data(256 // 4, 8, b"", compressed=far), "too far back"),
        ("png-palette-no-plte.png", png_data(W, H, indexed, 8, 3), "no PLTE"),
        ("png-plte-too-many.png", png_data(W, H, indexed, 1, 3, palette), "PLTE chunk of 12 bytes"),
        ("png-plte-not-3.png", png_data(W, H, indexed, 8, 3, chunk(b"PLTE", b"\x10\x20")), "PLTE chunk of 2 bytes"),
        ("png-plte-twice.png", png_data(W, H, indexed, 8, 3, palette + palette), "second PLTE"),
        ("png-plte-grey.png", png_data(W, H, indexed, 8, 0, palette), "PLTE chunk in a grey image"),
        ("png-trns-before-plte.png", png_data(W, H, indexed, 8, 3, chunk(b"tRNS", b"\x00") + palette), "tRNS chunk before PLTE"),
        ("png-trns-with-alpha.png", png_data(W, H, raw, 8, 6, chunk(b"tRNS", b"\x00\x00")), "tRNS chunk in an image with alpha"),
        ("png-trns-out-of-range.png", png_data(W, H, indexed, 4, 0, chunk(b"tRNS", b"\x00\x10")), "tRNS chunk of 2 bytes"),
        ("png-depth-3.png", SIGNATURE + ihdr(W, H, 3, 0) + chunk(b"IDAT", compressed) + chunk(b"IEND", b""), "bit depth 3"),
        ("png-palette-16-bit.png", SIGNATURE + ihdr(W, H, 16, 3) + chunk(b"IDAT", compressed) + chunk(b"IEND", b""), "bit depth 16 with colour type 3"),
        ("png-interlace-2.png", SIGNATURE + ihdr(W, H, interlace=2) + chunk(b"IDAT", compressed) + chunk(b"IEND", b""), "interlace method 2"),
        ("png-compression-1.png", SIGNATURE + ihdr(W, H, compression=1) + chunk(b"IDAT", compressed) + chunk(b"IEND", b""), "compression method 1"),
        ("png-filter-method-1.png", SIGNATURE + ihdr(W, H, filter_method=1) + chunk(b"IDAT", compressed) + chunk(b"IEND", b""), "filter method 1"),
        ("png-ihdr-long.png", SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBBB", W, H, 8, 6, 0, 0, 0, 0)) + chunk(b"IDAT", compressed) + chunk(b"IEND", b""), "IHDR chunk of 14 bytes"),
        ("png-idat-not-consecutive.png", SIGNATURE + ihdr(W, H) + chunk(b"IDAT", compressed[:split]) + chunk(b"tEXt", b"a\x00b") + chunk(b"IDAT", compressed[split:]) + chunk(b"IEND", b""), "not enough image data"),
        ("png-idat-after-the-data.png", SIGNATURE + ihdr(W, H) + chunk(b"IDAT", compressed) + chunk(b"tEXt", b"a\x00b") + chunk(b"IDAT", b"") + chunk(b"IEND", b""), "not consecutive"),
        ("png-unknown-critical.png", png_data(W, H, raw, before_idat=chunk(b"CRIT", b"x")), "unknown critical chunk CRIT"),
        ("png-chunk-type-digits.png", png_data(W, H, raw, before_idat=chunk(b"ab1d", b"x")), "not four letters"),
        ("png-too-wide.png", SIGNATURE + ihdr(1000001, 1) + chunk(b"IDAT", compressed) + chunk(b"IEND", b""), "on a side"),
        ("png-no-data.png", SIGNATURE + ihdr(W, H) + chunk(b"IEND", b""), "no image data"),
        ("png-no-iend.png", good_png[:-12], "truncated"),
        ("png-large-and-truncated.png", SIGNATURE + ihdr(4096, 4096) + chunk(b"IDAT", zlib.compress(b"\x00" * 64)) + chunk(b"IEND", b""), "not enough image data"),
        ("text.png", b"this is not an image\n", "unsupported format"),
        ("animation.gif", b"GIF89a\x03\x00\x02\x00\x00\x00\x00;", "unsupported format"),
        ("scan.tif", b"II*\x00\x08\x00\x00\x00" + b"\x00" * 16, "unsupported format"),
        ("bmp-truncated-header.bmp", good_bmp[:20], "truncated"),
        ("bmp-huge.bmp", bmp_header(70000, 70000), "too large"),
        ("bmp-int-min-height.bmp", bmp_header(4, -2**31), "too large"),
        ("bmp-negative-width.bmp", bmp_header(-4, 4), "negative"),
        ("bmp-zero-height.bmp", bmp_header(4, 0), "no pixels"),
        ("bmp-core-huge.bmp", bmp_header(65535, 65535, 24, 12, 0, 26), "too large"),
        ("bmp-short-info.bmp", bmp_header(4, 4, 24, 8) + b"\x00" * 40, "corrupt"),
        ("bmp-truncated-pixels.bmp", good_bmp[:54 + 6], "truncated BMP"),
        ("bmp-seven-bits.bmp", bmp_header(W, H, 7, 40, 24) + b"\x00" * 24, "corrupt BMP: 7 bits per pixel"),
        ("jpeg-huge.jpg", b"\xff\xd8" + APP0 + sof(65535, 65535) + b"\xff\xd9", "too large"),
        ("jpeg-no-frame.jpg", b"\xff\xd8" + APP0 + b"\xff\xd9", "no frame header"),
        ("jpeg-truncated-segment.jpg", b"\xff\xd8" + APP0[:9], "truncated"),
        ("jpeg-garbage.jpg", b"\xff\xd8" + APP0 + sof(8, 8) + b"\x13\x57" * 40, "cannot decode"),
        ("jpeg-no-end-marker.jpg", grey_jpeg[:-2], "truncated JPEG"),
        ("jpeg-cut-in-the-data.jpg", grey_jpeg[:grey_data + 3], "truncated JPEG"),
        ("jpeg-no-image-data.jpg", grey_jpeg[:grey_data], "truncated JPEG"),
        ("jpeg-marker-in-the-data.jpg", grey_jpeg[:grey_data + 2] + b"\xff" + grey_jpeg[grey_data + 3:],
         "corrupt JPEG"),
        ("jpeg-two-components.jpg", jpeg(8, 8, [(1, 1)] * 2, lambda c, x, y: 100), "corrupt JPEG"),
        ("jpeg-12-bit.jpg", grey_jpeg.replace(b"\xff\xc0\x00\x0b\x08", b"\xff\xc0\x00\x0b\x0c"),
         "unsupported JPEG: 12-bit samples"),
        ("jpeg-9-bit.jpg", grey_jpeg.replace(b"\xff\xc0\x00\x0b\x08", b"\xff\xc0\x00\x0b\x09"),
         "corrupt JPEG: 9-bit samples"),
        ("qoi-huge.qoi", qoi_header(70000, 70000) + b"\x00" * 8, "too large"),
        ("qoi-zero.qoi", qoi_header(0, 0) + b"\x00" * 8, "no pixels"),
        ("qoi-header-only.qoi", qoi_header(W, H), "truncated"),
        ("qoi-cut-in-the-pixels.qoi", images["rgba.qoi"][:14 + 5 * 3 + 2], "truncated QOI"),
        ("qoi-no-end-marker.qoi", images["rgba.qoi"][:-8], "truncated QOI: the end marker"),
        ("qoi-half-an-end-marker.qoi", images["rgba.qoi"][:-4], "truncated QOI: the end marker"),
        ("qoi-bad-end-marker.qoi", images["rgba.qoi"][:-1] + b"\x02", "no end marker"),
        ("qoi-pixel-too-many.qoi", images["rgba.qoi"][:-8] + b"\xfe\x01\x02\x03" + QOI_END, "no end marker"),
        ("qoi-run-past-the-end.qoi", qoi_header(W, H) + b"\xfd" + QOI_END, "run goes past"),
        ("qoi-five-channels.qoi", qoi_header(W, H, 5) + images["rgba.qoi"][14:], "5 channels"),
        ("qoi-colour-space-2.qoi", qoi_header(W, H, 4, 2) + images["rgba.qoi"][14:], "colour space 2"),
    ]

    for folder in (IMAGES, HOSTILE, SEEDS):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    for name, data in images.items():
        for folder in (IMAGES, SEEDS):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    with open(os.path.join(IMAGES, "pixels.txt"), "w") as listing:
        for name, (data, w, h, pixels) in more_images().items():
            listing.write(f"{name} {w} {h} " + " ".join("%08x" % p for p in pixels) + "\n")
            for folder in (IMAGES, SEEDS):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
    with open(os.path.join(HOSTILE, "reasons.txt"), "w") as reasons:
        for name, data, keyword in hostile:
            reasons.write(f"{name} {keyword}\n")
            for folder in (HOSTILE, SEEDS):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
    for name, data in FUZZ_FINDINGS.items():
        with open(os.path.join(SEEDS, name), "wb") as f:
            f.write(base64.b64decode(data))


# Inputs the image fuzzer found that its checks once judged wrongly, kept as seeds: a CMYK JPEG
# whose sampling factors are none of TurboJPEG's named subsamplings (it decodes; the header call
# the fuzzer's reference used refused it).
FUZZ_FINDINGS = {
    "jpeg-unnamed-subsampling.jpg":
        "/9j/7gAOQWRvYmUAZAAAAAAA/9sAQwABAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEB"
        "AQEBAQEBAQEBAQEBAQEBAQEB/8AAFAgACAAQBAERAAIxAAMRAAQRAP/EAB8AAAAADAAAAAAAAAAAAAAAAAABAgMEBQYH"
        "CAkKC//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAOBAEAAgADAAQAAD8Ar+Ffwr+AJI62TrHur0H/2Q==",
}


if __name__ == "__main__":
    main()
