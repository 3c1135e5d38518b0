#pragma once

// A transformed blit: the source rectangle drawn through any affine map (rotation about a pivot,
// scales in x and y, shears, a whole 2 × 3 matrix), with CBlit's source rectangle, mode, key,
// tint and flips. CSurface::BlitTransformed takes one:
//   gScreen.BlitTransformed(ship, x, y, CTransform().Rotate(30, 16, 16).Bilinear(),
//                           CBlit().Alpha());
//
// The rule (docs/transform.md has pictures). The matrix m maps a point q of the source, measured
// from the requested rectangle's corner (sx, sy), to the destination point (x, y) + (m0·qx +
// m1·qy + m2, m3·qx + m4·qy + m5). It is inverted once in double arithmetic: det = m0·m4 − m1·m3,
// the linear part A = (m4, −m1; −m3, m0) / det with each coefficient rounded to the nearest
// multiple of 2^-32 (ties to even), then the translation c = −A·(m2, m5) from those rounded
// coefficients, rounded likewise: A and c in 32.32 fixed point, the same bits on every machine
// (and in the browser). Destination pixel (X, Y) samples the source at the exact point
//   p = A·(X + ½ − x, Y + ½ − y) + c + (sx, sy)
// (worked out in integers, in units of 2^-33), taken relative to the visible source rectangle R
// (CBlit's, cut to the source surface): r = p − (R.x0, R.y0). The pixel is drawn, once, under
// CBlit's mode, when 0 ≤ rx < R.w and 0 ≤ ry < R.h. With flipX the blit samples the image whose
// column k is R's column R.w − 1 − k (flipY likewise with rows). The sample:
//   kNearest: the pixel containing r, (⌊rx⌋, ⌊ry⌋): its word (a key compared before the tint).
//   kBilinear: the four pixels around r − (½, ½): i = ⌊rx − ½⌋, fx = ⌊256·frac(rx − ½)⌋, j and
//     fy likewise, weighed w = (256 − fx)(256 − fy), fx(256 − fy), (256 − fx)fy, fx·fy in
//     premultiplied colour (below, total 65536). On a centre (fx = fy = 0): that pixel's word.
//   kArea: on a map without rotation or shear (A's off-diagonal coefficients 0) that shrinks
//     both axes by 2 to 256 (2 ≤ A00, A11 ≤ 256), the n pixels whose centres lie in the pixel's
//     square mapped, [X − x, X + 1 − x) × [Y − y, Y + 1 − y) through A and c as p is, each of
//     weight 1 (total n); any other map samples kBilinear.
//   The premultiplied mean: with W = Σ w·a and, per channel, C = Σ w·a·c, the alpha is
//     ⌊(2W + total) / (2·total)⌋ and each channel ⌊(2C + W) / 2W⌋, exactly; the zero word where
//     that alpha is 0. So a transparent neighbour never tints an edge. A pixel outside R reads
//     as the zero word, or with ClampEdge() as R's nearest pixel.
// The sample is then tinted (CBlit::tint) and put down. A keyed blit always samples kNearest.
// So the identity gives exactly CSurface::Blit(source, x, y, options) under every filter (a map
// that is the identity moved by whole pixels, without SmoothEdge, is drawn by Blit itself); a
// rotation by a multiple of 90° about a pixel corner or centre moves every pixel exactly where
// it turns to; Scale(n, n) about (0, 0), nearest, gives Blit's Scale(n) wherever |X − x| stays
// below 2^31 / n.
//
// Any float input is allowed. A NaN or infinite coefficient, a singular matrix (det 0, or an
// inverse rounded to a singular one) or an inverse coefficient of magnitude 2^24 or more (a
// shrink beyond 2^24 times) draws nothing; so does a translation c of 2^60 pixels or more, whose
// image lies off every surface. Cost: each destination row that the image's bounding box
// crosses inside the clip works out, exactly in integers, the run of pixels whose centres map
// inside R, then samples those alone.

// How a transformed blit reads its source (see the rule above).
enum class CFilter { kNearest, kBilinear, kArea };

// The map and sampling of CSurface::BlitTransformed, a small value made with chained setters.
// Each geometric setter applies after the map so far (written left to right, applied in that
// order to the source).
struct CTransform {
    double m[6] = {1, 0, 0, 0, 1, 0};    // the matrix, m0 m1 m2 / m3 m4 m5
    CFilter filter = CFilter::kNearest;  // how the source is read (a keyed blit: always nearest)
    bool clampEdge = false;   // bilinear and area read R's nearest pixel outside R, not transparent
    bool smoothEdge = false;  // the image's border drawn with coverage (anti-aliased), see below

    // The matrix replaced by m0 m1 m2 / m3 m4 m5.
    CTransform Matrix(float m0, float m1, float m2, float m3, float m4, float m5) const;
    // Then a rotation by degrees (clockwise on the screen, y downwards) about (px, py); sine and
    // cosine worked out in the toolkit's own double arithmetic, exactly 0 and ±1 at multiples
    // of 90°.
    CTransform Rotate(float degrees, float px = 0, float py = 0) const;
    // Then a scale by (fx, fy) about (px, py).
    CTransform Scale(float fx, float fy, float px = 0, float py = 0) const;
    // Then a move by (dx, dy).
    CTransform Translate(float dx, float dy) const;
    // The pixel containing each sample point (the default).
    CTransform Nearest() const { return WithFilter(CFilter::kNearest); }
    // The four pixels around each sample point, weighed in premultiplied colour.
    CTransform Bilinear() const { return WithFilter(CFilter::kBilinear); }
    // The area filter where the map allows it (see above), bilinear elsewhere.
    CTransform Area() const { return WithFilter(CFilter::kArea); }
    // The filter f.
    CTransform WithFilter(CFilter f) const {
        CTransform t = *this;
        t.filter = f;
        return t;
    }
    // Outside R, bilinear and area samples read R's nearest pixel instead of transparent.
    CTransform ClampEdge(bool on = true) const {
        CTransform t = *this;
        t.clampEdge = on;
        return t;
    }
    // The border pixels drawn with their coverage (a keyed blit keeps hard edges): every
    // destination pixel whose square the image of R overlaps (the parallelogram whose corners
    // the fixed-point inverse maps onto R's corners, worked out in double, filled as
    // FillSmoothPolygon fills) takes the sample at its centre (read clamped to R), its alpha
    // scaled by that pixel's coverage byte (MulDiv255(a, coverage)), then the mode.
    CTransform SmoothEdge(bool on = true) const {
        CTransform t = *this;
        t.smoothEdge = on;
        return t;
    }
    // This map followed by next (next applied to this map's result).
    CTransform Then(const double next[6]) const;
};
