#pragma once

#include <climits>
#include <cstddef>

#include <kestrova/geometry/box.h>
#include <kestrova/geometry/fill_rule.h>
#include <kestrova/geometry/path.h>
#include <kestrova/geometry/point.h>
#include <kestrova/geometry/rect.h>
#include <kestrova/geometry/stroke.h>
#include <kestrova/geometry/vec2.h>
#include <kestrova/raster/blend.h>
#include <kestrova/raster/blit.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/transform.h>
#include <kestrova/text/align.h>

// A surface to draw on: width × height colours, row-major (the pixel at (x, y) is element
// x + y × width), a clip rectangle and a blend mode. The screen's framebuffer is one; an
// image is another. The surface does not own its pixels: whoever sets `pixels` does.
//
// The pixel (x, y) is the point (x, y): a shape covers the pixels whose points it covers. Every
// operation takes any int arguments: nothing overflows, and exactly the pixels of the shape
// that lie inside the clip (intersected with the surface) are written, each once unless said
// otherwise, under the blend mode; its cost follows that visible part. With `pixels` null
// nothing is drawn. Every operation hands its pixels to the toolkit's one pixel writer, which
// cuts them to the clip and blends them by blend.h's rules (vector forms giving the same bytes).
class CSurface {
public:
    // What GetPixel returns for a coordinate outside the surface, or with no pixels: the all-zero
    // word (black with alpha 0), which no Clear to an opaque colour produces.
    static constexpr CColor kOutside{0u};

    int width = 0;
    int height = 0;
    CColor* pixels = nullptr;  // width × height colours, row-major; null: nothing to draw on
    // The clip as set, clamped to 0 … INT_MAX; drawing uses its part inside the surface. The
    // default covers every surface whole.
    CBox clip{0, 0, INT_MAX, INT_MAX};
    CBlend blend = CBlend::kReplace;  // how every drawing operation puts its colour down

    // Clips every drawing operation to x ≤ px < x + w, y ≤ py < y + h (computed without
    // overflow), intersected with the surface. w ≤ 0 or h ≤ 0 is an empty clip: nothing is drawn.
    void SetClip(int x, int y, int w, int h);
    // The clip covers the whole surface again.
    void ResetClip();
    // The pixels drawing may write now: the clip intersected with the surface.
    CBox ClipBox() const;
    // The blend mode of every later drawing operation (Clear excepted).
    void SetBlend(CBlend mode);

    // Stores color into every pixel, ignoring the clip and the blend mode.
    void Clear(CColor color);

    // The element index x + y × width, computed without overflow and wrapped into an int.
    // It does not check the coordinates.
    int Index(int x, int y) const;
    // Puts color on (x, y) under the blend mode; does nothing outside the clip or the surface.
    void SetPixel(int x, int y, CColor color);
    // The colour stored at (x, y), whatever the clip; kOutside outside the surface.
    CColor GetPixel(int x, int y) const;

    // Integer Bresenham line from (x0, y0) to (x1, y1), both end points included, drawn from the
    // first towards the second. Pixel k of the M + 1 pixels (M the larger of |dx| and |dy|) lies
    // floor((2·k·m + M) / (2·M)) minor steps from the first end point (m the smaller of the two):
    // the nearest pixel, an exact half rounding towards the second end point, so where such a
    // tie occurs a line and its reverse light different pixels. A zero-length line draws
    // nothing. Any int end points are allowed: exactly the pixels of that whole line that lie
    // inside the clip are written, each once, and nothing else. The cost is a few operations
    // plus one step per visible pixel, however far outside the end points lie.
    void DrawLine(int x0, int y0, int x1, int y1, CColor color);

    // The half-open area x ≤ px < x + w, y ≤ py < y + h, computed without overflow for any ints;
    // w ≤ 0 or h ≤ 0 draws nothing.
    void FillRect(int x, int y, int w, int h, CColor color);
    // The pixels of FillRect's area that lie on its border (a 4-neighbour outside the area),
    // each written once: its first and last rows and columns; a rectangle one pixel wide or high
    // is all border. w ≤ 0 or h ≤ 0 draws nothing.
    void DrawRect(int x, int y, int w, int h, CColor color);

    // Every pixel with (px − cx)² + (py − cy)² ≤ r² + r: its point within r + ½ of the centre,
    // evaluated exactly for any centre and any r up to INT_MAX. r < 0 draws nothing; r = 0 the
    // centre pixel alone, r = 1 a 3 × 3 square. Each pixel is written once; only the rows
    // inside the clip are worked out, each in a bounded number of operations.
    void FillCircle(int cx, int cy, int r, CColor color);
    // The pixels of FillCircle's set that have a 4-neighbour outside it, each written once:
    // on each row, the fill's run less the pixels whose four neighbours are all in the fill.
    void DrawCircle(int cx, int cy, int r, CColor color);

    // Every pixel within the ellipse of semi-axes rx + ½ and ry + ½ about (cx, cy), evaluated
    // exactly in integers: with dx = px − cx and dy = py − cy, the pixels with
    // (2dx)²·(2ry + 1)² + (2dy)²·(2rx + 1)² ≤ (2rx + 1)²·(2ry + 1)², for any ints. So
    // FillEllipse(cx, cy, r, r) is FillCircle(cx, cy, r), rx = 0 is the column of 2ry + 1
    // pixels about the centre and ry = 0 the row of 2rx + 1. A negative semi-axis draws
    // nothing. Each pixel is written once; the cost follows the rows inside the clip.
    void FillEllipse(int cx, int cy, int rx, int ry, CColor color);
    // The pixels of FillEllipse's set that have a 4-neighbour outside it, each written once
    // (a column or row ellipse is all outline).
    void DrawEllipse(int cx, int cy, int rx, int ry, CColor color);

    // The pixels whose points lie inside the triangle; a point exactly on an edge is lit on a
    // top or left edge and not on a right or bottom one. Either vertex order gives the same
    // pixels, a zero-area triangle draws nothing, and triangles that share an edge tile: no pixel
    // twice, no gap. Exact for any int vertices; the cost is a few operations per visible row.
    // Precisely, with y downwards: the vertices are first taken in the order that runs clockwise
    // on the screen (the edge function E(p) = (b − a) × (p − a) = dx·(py − ay) − dy·(px − ax) of
    // each edge a → b positive inside). An edge is a top edge when it is horizontal and runs
    // towards +x (the triangle lies below it), a left edge when it runs upwards, towards −y (the
    // triangle lies to its right); the others are right edges (running downwards) and bottom
    // edges (horizontal, towards −x). The pixel is lit when E > 0 for every edge, or E = 0 on
    // edges that are top or left only. The same pixels in scanline terms: row py holds the pixels
    // ceil(xl) ≤ px < ceil(xr), xl and xr being where the left and right side cross the row, for
    // min y ≤ py < max y.
    void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, CColor color);

    // The closed polygon points[0] → … → points[count − 1] → points[0], filled under rule, with
    // FillTriangle's sampling and edge rule: the polygon of a rectangle's corners (x, y),
    // (x + w, y), (x + w, y + h), (x, y + h) with w, h > 0 is FillRect's area, and three points
    // are FillTriangle. Self-intersecting, repeated and collinear vertices are allowed; count < 3
    // or null points draws nothing; any count and any int coordinates. Precisely: an edge a → b
    // with ay ≠ by crosses the rows min(ay, by) ≤ py < max(ay, by) (horizontal edges cross none)
    // at x = ax + (py − ay)·(bx − ax)/(by − ay), and counts for the pixel (px, py) when that x is
    // at or left of px, with winding +1 when it runs upwards and −1 downwards. The pixel is lit
    // when the sum of the windings that count is not zero (kNonZero) or their number is odd
    // (kEvenOdd): on a span's left edge a pixel is lit, on its right edge not. The cost is a few
    // operations per point and per edge on each visible row it crosses; the memory is two records
    // per edge that reaches the clip's rows, on the stack up to 64 such edges and from the heap
    // beyond; when the heap cannot provide them, nothing is drawn.
    void FillPolygon(const CPoint* points, int count, CFillRule rule, CColor color);

    // Anti-aliased drawing, in floating point pixels. A pixel is the unit square
    // [x, x + 1) × [y, y + 1). Every coordinate is snapped to 1/256 pixel (rounded to nearest,
    // ties to even); curves and arcs become lines within 1/16 pixel; a stroke becomes the
    // outline of the area it covers. A pixel's coverage is the exact area of the shape inside
    // its square, rounded half up to 1/255 steps (floor(255 × area + ½)), wherever the shape's
    // winding in that square takes one sign (only 0 and 1, or only 0 and −1). Where a path
    // overlaps itself inside one pixel, the area is the integral of its winding over the square
    // (a part wound twice counts twice, parts wound +1 and −1 cancel), clamped at 1 (kNonZero)
    // or folded to its distance from the nearest even number (kEvenOdd). The byte is exact for
    // every input but one: a pixel crossed by more than 1024 edges whose area lies within 2^-40
    // of a rounding threshold takes the byte of its area worked out to 2^-40.
    // The colour then goes down with alpha
    // MulDiv255(a, coverage), under the blend mode, inside the clip; coverage 0 leaves the
    // pixel as it is. So two shapes that share an edge, added (kAdd) in white, give 255 in every
    // pixel their union covers fully. A sub-path with a NaN or infinite coordinate is left out;
    // any finite float is allowed, however far outside; the cost follows the visible part.

    // path filled under rule, every sub-path closed.
    void FillPath(const CPath& path, CFillRule rule, CColor color);
    // The area within stroke.width / 2 of path, with its caps and joins, covered once.
    void StrokePath(const CPath& path, const CStroke& stroke, CColor color);
    // The closed polygon points[0] → … → points[count − 1] filled under rule; nothing for
    // count < 3 or null points.
    void FillSmoothPolygon(const CVec2* points, int count, CFillRule rule, CColor color);
    // The polyline points[0] → … → points[count − 1] (closed: back to points[0]) stroked.
    void StrokePolyline(const CVec2* points, int count, bool closed, const CStroke& stroke,
                        CColor color);
    // The segment a → b stroked, with the stroke's caps at both ends.
    void StrokeLine(CVec2 a, CVec2 b, const CStroke& stroke, CColor color);
    // The disc of radius r about centre (nothing for r ≤ 0 or NaN).
    void FillSmoothCircle(CVec2 centre, float r, CColor color);
    // The ellipse of radii rx, ry about centre (nothing when either is ≤ 0 or NaN).
    void FillSmoothEllipse(CVec2 centre, float rx, float ry, CColor color);
    // The rectangle x … x + w, y … y + h with rounded corners (CCornerRadii).
    void FillRoundedRect(float x, float y, float w, float h, CCornerRadii radii, CColor color);
    // The sector of the disc from angle start through sweep (radians, clockwise on the screen).
    void FillPie(CVec2 centre, float r, float start, float sweep, CColor color);
    // The ring between radii inner and outer about centre.
    void FillRing(CVec2 centre, float inner, float outer, CColor color);

    // Text in the built-in 8 × 8 font (src/text/font8x8_glyphs.inc), read as UTF-8: each code
    // point is a cell of 8 × scale pixels: the first cell's top-left pixel is (x, y), each next
    // one lies 8 × scale pixels to the right, and '\n' starts a new line 8 × scale pixels lower
    // at x. U+0020 … U+007E and U+00A1 … U+00FF draw their glyph, U+00A0 (no-break space) the
    // space's and U+00AD (soft hyphen) the hyphen's; every other code point but '\n', and each
    // malformed piece of UTF-8 (a maximal subpart, as Unicode recommends: "\xE2\x82" is one
    // piece, "\xC0\xAF" two), draws the replacement glyph, a hollow box. A font pixel of
    // column c and row r of a cell at (cx, cy) covers the scale × scale block
    // cx + c·scale ≤ px < cx + (c + 1)·scale, likewise for rows; exactly the ink pixels of the
    // whole text (positions taken without overflow) that lie inside the clip are written, each
    // once, under the blend mode; cells past the int range lie on no surface and are skipped. A
    // null text, or scale < 1, draws nothing. Cost: one pass over the bytes of the lines down to
    // the clip's bottom edge, plus the glyph rows inside the clip.
    void DrawText(int x, int y, const char* text, CColor color);
    void DrawText(int x, int y, const char* text, CColor color, int scale);
    // The same text wrapped in an area `width` pixels wide whose top-left pixel is (x, y), each
    // line placed in it as align says (AlignedOffset: flush left at x, centred rounding down,
    // flush right ending at x + width). Lines are 8 × scale pixels apart. The breaks:
    //   - '\n' ends a line (an empty line stays a line: it takes its 8 × scale rows);
    //   - a line that would be wider than the width breaks at its last run of spaces (U+0020
    //     only: tabs and U+00A0 do not break), which is dropped; spaces elsewhere, several in
    //     a row or leading a line, are cells like any other;
    //   - a word wider than the width breaks between code points: as many cells as fit, one at
    //     least (so a width below one cell puts one cell on each line);
    //   - width ≤ 0 wraps nothing: lines end only at '\n', and align places them in the width
    //     of the widest line, starting at x.
    // Pixels as for the text unwrapped, each line's cells where the layout puts them. Cost: as
    // the text unwrapped, plus a first pass over the whole text when width ≤ 0 and align is not
    // kLeft (the widest line).
    void DrawText(int x, int y, int width, CAlign align, const char* text, CColor color, int scale);
    // The box the wrapped text covers, as drawn at (0, 0): its widest line's cells (the cells,
    // not their ink) by its lines × 8 × scale; x is where the widest line starts (AlignedOffset,
    // negative for a line wider than width), y is 0. Drawing at (x, y) lights only pixels of
    // this box moved by (x, y). {0, 0, 0, 0} for a null or empty text or scale < 1; a width or
    // height past INT_MAX is held at INT_MAX, and x to the int range.
    static CRect TextBox(int width, CAlign align, const char* text, int scale);
    // Text made as printf makes it from format and its arguments (checked by the compiler),
    // drawn as DrawText(x, y, text, color): any length, nothing cut. A null format, or one
    // whose arguments printf cannot turn into text (a wide character with no multibyte form),
    // draws nothing.
    void DrawText(int x, int y, CColor color, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // The width of text as DrawText lays it out: the longest line's code points (every piece
    // but '\n', whatever it draws) × 8 × scale, the cells, not their ink. 0 for a null or empty
    // text or scale < 1; INT_MAX when the product is larger.
    static int TextWidth(const char* text);
    static int TextWidth(const char* text, int scale);
    // The height of text: its lines × 8 × scale, a non-empty text having one line more than it
    // has '\n' bytes (a trailing '\n' ends in an empty line, which counts: "A\n" is two lines).
    // 0 for a null or empty text or scale < 1; INT_MAX when the product is larger.
    static int TextHeight(const char* text);
    static int TextHeight(const char* text, int scale);
    // Copies pixels of source onto this surface, under options (see CBlit), inside this
    // surface's clip; the blend mode of this surface is not used: the blit's mode decides.
    // R is the source rectangle intersected with the source surface [0, source.width) ×
    // [0, source.height); empty (sw or sh ≤ 0, or wholly outside) or scale < 1 draws nothing.
    // R is placed where it lies in the requested rectangle: with s = scale, R's left column
    // starts at X0 = x + (R.x0 − sx)·s and its top row at Y0 = y + (R.y0 − sy)·s (exact, any
    // ints), covering R.w·s × R.h·s pixels. The destination pixel (dx, dy) of that area takes
    // the source pixel (u, v) with i = ⌊(dx − X0) / s⌋, j = ⌊(dy − Y0) / s⌋ and
    //   u = R.x0 + i, or R.x1 − 1 − i with flipX;  v = R.y0 + j, or R.y1 − 1 − j with flipY,
    // tinted, then put down under the mode. Exactly the pixels of that area inside the clip are
    // written, each once; nothing outside R is read. A source that shares memory with this
    // surface (a blit onto itself, overlapping or not) gives what a copy of the source taken
    // before the blit would. The cost follows the visible part.
    void Blit(const CSurface& source, int x, int y, CBlit options = CBlit());
    // The source rectangle of options drawn through transform's map from (x, y), sampled and
    // put down as raster/transform.h states, under options' mode, key, tint and flips (its
    // scale is not used), inside this surface's clip. A source sharing this surface's memory is
    // read as a copy taken before the blit. The cost follows the rows the image crosses.
    void BlitTransformed(const CSurface& source, int x, int y, const CTransform& transform,
                         CBlit options = CBlit());

protected:
    friend class CPixelSink;
    // When set, height flags, one per row: every operation above (Clear included) sets to 1 the
    // flags of the rows it may have written. Null (the default): no rows are kept. The screen
    // keeps them to send only what changed.
    unsigned char* changedRows = nullptr;
};
