#pragma once

// A transformed blit: the source rectangle drawn through any affine map (rotation about a pivot,
// scales in x and y, shears, a whole 2 × 3 matrix), with CBlit's source rectangle, mode, key,
// tint and flips. CSurface::BlitTransformed takes one:
//   gScreen.BlitTransformed(ship, x, y, CTransform().Rotate(30, 16, 16).Bilinear(),
//                           CBlit().Alpha());
//
// The rule (docs/transform.md has pictures). The matrix m maps a point q of the source, measured
// from the requested rectangle's corner (sx, sy), to the destination point (x, y) + (m0·qx +
// m1·qy + m2, m3·qx + m4·qy + m5). It is inverted once in double arithmetic (det = m0·m4 −
// m1·m3, each linear coefficient m4/det, −m1/det, −m3/det, m0/det and the translation −A·(m2, m5)
// from those rounded coefficients) and every coefficient rounded to the nearest multiple of
// 2^-32 (ties to even): the inverse A, c in 32.32 fixed point, the same on every machine. Then
// destination pixel (X, Y) samples the source at the exact fixed-point point
//   p = A·(X + ½ − x, Y + ½ − y) + c + (sx, sy),
// relative to the visible source rectangle R (CBlit's, cut to the source): r = p − (R.x0, R.y0).
// It is drawn when 0 ≤ r < (R.w, R.h) in both axes, and written once under CBlit's mode. With
// flipX the blit samples the image whose column k is R's column R.w − 1 − k (flipY likewise).
//   kNearest: the pixel containing r: (⌊rx⌋, ⌊ry⌋), its word (a key compared before the tint).
//   kBilinear: the four pixels around r − (½, ½), i = ⌊rx − ½⌋, fx = ⌊256·frac(rx − ½)⌋ (fy the
//     same), weighed (256 − fx)(256 − fy), fx(256 − fy), (256 − fx)fy, fx·fy in premultiplied
//     colour: with W = Σ w·a and C = Σ w·a·c per channel, the alpha is ⌊(W + 32768) / 65536⌋ and
//     each channel ⌊(2C + W) / 2W⌋, the zero word where that alpha is 0 (so a transparent
//     neighbour never tints an edge). Pixels outside R are transparent (the zero word), or with
//     ClampEdge() the nearest pixel of R.
//   kArea: on a map without rotation or shear (A's off-diagonal 0) that shrinks both axes by
//     2 to 256 (2^32·2 ≤ A00, A11 ≤ 2^32·256), the premultiplied mean of the pixels whose
//     centres the destination pixel's square covers, [X − x, X + 1 − x) mapped as p is (a pixel
//     outside R counts as transparent, or as R's nearest with ClampEdge()), rounded as kBilinear
//     with W, C summed over those n pixels and n·65536 in place of 65536's role: alpha
//     ⌊(2W + n) / 2n⌋ ... (see the .cpp for the one formula); any other map samples kBilinear.
// The sample is then tinted (CBlit::tint) and put down. A key always samples kNearest. The
// identity gives exactly CSurface::Blit(source, x, y, options); a rotation by a multiple of 90°
// about a pixel corner or centre permutes the pixels exactly; Scale(n, n) about (0, 0) gives
// Blit's Scale(n).
//
// Any float input: a NaN or infinite coefficient, a singular matrix (det 0, or an inverse that
// rounds to a singular one), an inverse coefficient of magnitude 2^24 or more (a shrink beyond
// 2^24) draws nothing; so does a translation c beyond 2^60 pixels, whose image lies off every
// surface. Cost: each destination row of the clip that the image's bounding box crosses works
// out the run of pixels whose centres map inside R in exact integer arithmetic, then only those.

// How a transformed blit reads its source (see the rule above).
enum class CFilter { kNearest, kBilinear, kArea };

// The map and sampling of CSurface::BlitTransformed, a small value made with chained setters.
// Each geometric setter applies after the map so far (written left to right, applied in that
// order to the source).
struct CTransform {
    double m[6] = {1, 0, 0, 0, 1, 0};  // the matrix, m0 m1 m2 / m3 m4 m5
    CFilter filter = CFilter::kNearest;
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
    CTransform Nearest() const { return WithFilter(CFilter::kNearest); }
    CTransform Bilinear() const { return WithFilter(CFilter::kBilinear); }
    // The area filter where the map allows it (see above), bilinear elsewhere.
    CTransform Area() const { return WithFilter(CFilter::kArea); }
    CTransform WithFilter(CFilter f) const {
        CTransform t = *this;
        t.filter = f;
        return t;
    }
    CTransform ClampEdge(bool on = true) const {
        CTransform t = *this;
        t.clampEdge = on;
        return t;
    }
    // The border pixels drawn with their coverage: every destination pixel whose square the
    // image of R (the forward map of the inverse, a parallelogram) overlaps takes the sample at
    // its centre (read clamped to R), its alpha scaled by the overlap's area as the coverage
    // spans of the anti-aliased shapes round it (MulDiv255(a, coverage)), then the mode.
    CTransform SmoothEdge(bool on = true) const {
        CTransform t = *this;
        t.smoothEdge = on;
        return t;
    }
    // This map followed by next (next applied to this map's result).
    CTransform Then(const double next[6]) const;
};
