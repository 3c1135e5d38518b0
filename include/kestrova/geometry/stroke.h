#pragma once

// How an open end of a stroked line is finished: flat at the end point (kButt), flat half the
// width beyond it (kSquare), or a half disc about it (kRound).
enum class CLineCap { kButt, kSquare, kRound };

// How two segments of a stroke meet on the outer side of their turn: the outer edges extended
// until they meet (kMiter, beveled instead when the miter's length from the joint exceeds
// miterLimit × width / 2), a straight cut between their corners (kBevel), or an arc of the
// circle of the stroke's half width about the joint (kRound).
enum class CLineJoin { kMiter, kBevel, kRound };

// The pen of a stroke, a small value made with its chained setters:
//   gScreen.StrokePath(path, CStroke(3).Cap(CLineCap::kRound).Join(CLineJoin::kRound), color);
// The stroke of a line covers the points within width / 2 of it (the end caps and joins as
// above). A width that is not above 0 (NaN included), or infinite, draws nothing.
struct CStroke {
    float width = 1;
    CLineCap cap = CLineCap::kButt;
    CLineJoin join = CLineJoin::kMiter;
    float miterLimit = 4;  // as SVG's stroke-miterlimit: below 1 counts as 1

    constexpr CStroke() = default;
    constexpr explicit CStroke(float width) : width(width) {}

    constexpr CStroke Width(float w) const {
        CStroke s = *this;
        s.width = w;
        return s;
    }
    constexpr CStroke Cap(CLineCap c) const {
        CStroke s = *this;
        s.cap = c;
        return s;
    }
    constexpr CStroke Join(CLineJoin j) const {
        CStroke s = *this;
        s.join = j;
        return s;
    }
    constexpr CStroke MiterLimit(float limit) const {
        CStroke s = *this;
        s.miterLimit = limit;
        return s;
    }
};
