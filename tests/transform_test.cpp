#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <kestrova/raster/surface.h>
#include <kestrova/raster/transform.h>

#include "clips.h"
#include "guarded_board.h"
#include "reference_transform.h"
#include "sanitizer.h"

namespace {

constexpr CColor kKey{0xFF00FF00u};
constexpr CColor kTint{200, 128, 255, 180};
constexpr CColor kWhite{0xFFFFFFFFu};
// A w × h sprite: a transparent border (alpha 0, its colour green, which must never show) round
// pixels of every alpha (or opaque ones, where bilinear neighbours share one alpha), the key at
// two places.
Board Sprite(int w, int h, bool opaque = false) {
    Board b(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const CColor c = Pattern(y * w + x, 3);
            b.surface.pixels[y * w + x] = border   ? CColor(0, 255, 0, 0)
                                          : opaque ? c.WithAlpha(255)
                                                   : c;
        }
    b.surface.pixels[w + 1] = kKey;
    b.surface.pixels[2 * w + w / 2] = kKey;
    return b;
}

// A w × h sprite whose pixels all have one alpha (no transparent border): the rows a scaled
// bilinear blit mixes whole.
Board Uniform(int w, int h, int alpha) {
    Board b(w, h, 0);
    for (int i = 0; i < w * h; ++i) b.surface.pixels[i] = Pattern(i, 9).WithAlpha(alpha);
    return b;
}

// A destination of every colour.
Board Destination(int w, int h) {
    Board b(w, h, 0);
    for (int i = 0; i < w * h; ++i) b.surface.pixels[i] = Pattern(i, 5);
    return b;
}

enum class Mode { kOpaque, kKey, kAlpha, kAdd };
constexpr Mode kModes[] = {Mode::kOpaque, Mode::kKey, Mode::kAlpha, Mode::kAdd};

CBlit WithMode(Mode mode) {
    switch (mode) {
        case Mode::kKey: return CBlit().Key(kKey);
        case Mode::kAlpha: return CBlit().Alpha();
        case Mode::kAdd: return CBlit().Add();
        case Mode::kOpaque: break;
    }
    return CBlit();
}

std::string Describe(const CTransform& t, const CBlit& o, int x, int y) {
    std::ostringstream text;
    text << "BlitTransformed at (" << x << ", " << y << ") matrix";
    for (double v : t.m) text << " " << v;
    text << " filter " << static_cast<int>(t.filter) << " clamp " << t.clampEdge << " rect ("
         << o.sx << ", " << o.sy << ", " << o.sw << ", " << o.sh << ") blend "
         << static_cast<int>(o.blend) << " keyed " << o.keyed << " tint " << std::hex
         << o.tint.Word() << std::dec << " flips " << o.flipX << o.flipY;
    return text.str();
}

// The blit against the reference on a fresh destination; "" when every pixel, the guards and
// the source are as the rule says.
std::string Check(const Board& source, const CTransform& t, const CBlit& o, int x, int y,
                  const ClipCase& clip, int dw = 20, int dh = 20) {
    const auto before = source.Pixels();
    Board dest = Destination(dw, dh);
    if (clip.set) dest.surface.SetClip(clip.x, clip.y, clip.w, clip.h);
    const auto expected = reference_transform::Blit(
        before, source.surface.width, source.surface.height, dest.Pixels(), dw, dh, x, y, t, o,
        [&clip, dw, dh](int px, int py) { return InClip(clip, px, py, dw, dh); });
    dest.surface.BlitTransformed(source.surface, x, y, t, o);
    const std::string difference = FirstDifference(dest.Pixels(), expected, dw);
    if (!difference.empty()) return Describe(t, o, x, y) + ": " + difference;
    if (!dest.GuardsIntact()) return Describe(t, o, x, y) + ": wrote outside the surface";
    if (source.Pixels() != before) return Describe(t, o, x, y) + ": changed the source";
    return "";
}

const ClipCase kNoClip = kClips[0];
constexpr CFilter kFilters[] = {CFilter::kNearest, CFilter::kBilinear, CFilter::kArea};

class TransformModes : public ::testing::TestWithParam<Mode> {};

// Every whole degree of rotation about pivots on a pixel corner, a centre and neither, every
// filter, both edge rules; flips and a tint every seventh degree.
TEST_P(TransformModes, EveryDegreeOfRotation) {
    for (const bool opaque : {false, true}) {
        const Board source = Sprite(6, 5, opaque);
        const float pivots[][2] = {{3, 2.5f}, {0, 0}, {1.25f, 4.7f}};
        const int step = kAddressSanitizer ? 3 : 1;
        for (int degrees = 0; degrees < 360; degrees += step)
            for (const auto& pivot : pivots)
                for (const CFilter filter : kFilters) {
                    const CTransform t =
                        CTransform()
                            .Rotate(static_cast<float>(degrees), pivot[0], pivot[1])
                            .WithFilter(filter);
                    const CBlit o = WithMode(GetParam());
                    ASSERT_EQ(Check(source, t, o, 7, 8, kNoClip), "");
                    ASSERT_EQ(Check(source, t.ClampEdge(), o, 7, 8, kNoClip), "");
                    if (degrees % 7 != 0) continue;
                    for (int flips = 1; flips < 4; ++flips) {
                        const CBlit flipped = o.FlipX(flips & 1).FlipY(flips & 2).Tint(kTint);
                        ASSERT_EQ(Check(source, t, flipped, 7, 8, kNoClip), "");
                    }
                }
    }
}

// Scales in x and y from 1/64 to 64, about the origin and off it, at positions on and off the
// destination, with a partial source rectangle.
TEST_P(TransformModes, ScalesFromOneSixtyFourthToSixtyFour) {
    const float scales[] = {1.0f / 64, 1.0f / 8, 1.0f / 3, 0.45f, 0.5f, 0.7f,
                            1,         1.5f,     2,        3,     7.3f, 64};
    for (const bool opaque : {false, true}) {
        const Board source = Sprite(7, 6, opaque);
        for (const float fx : scales)
            for (const float fy : scales)
                for (const CFilter filter : kFilters)
                    for (const int x : {-9, 0, 3})
                        for (const bool flip : {false, true}) {
                            const CTransform t =
                                CTransform().Scale(fx, fy, 2.5f, 1).WithFilter(filter);
                            const CBlit o = WithMode(GetParam()).FlipX(flip);
                            ASSERT_EQ(Check(source, t, o, x, 2, kNoClip), "");
                            ASSERT_EQ(
                                Check(source, t, o.Rect(-1, 2, 5, 9).Tint(kTint), x, 2, kNoClip),
                                "");
                            ASSERT_EQ(Check(source, t, o.Rect(1, 1, 5, 4), x, 2, kNoClip), "");
                        }
    }
    // Sources of one alpha each (opaque, half, none), whole and in part.
    for (const int alpha : {255, 128, 0}) {
        const Board source = Uniform(9, 7, alpha);
        for (const float fx : scales)
            for (const float fy : {1.0f / 8, 0.7f, 1.5f, 2.0f, 7.3f})
                for (const int x : {-9, 0, 3}) {
                    const CTransform t = CTransform().Scale(fx, fy, 1.5f, 0.25f).Bilinear();
                    const CBlit o = WithMode(GetParam());
                    ASSERT_EQ(Check(source, t, o, x, 2, kNoClip, 40, 20), "");
                    ASSERT_EQ(Check(source, t, o.Rect(2, 1, 6, 5).FlipY(), x, -1, kNoClip, 40, 20),
                              "");
                    ASSERT_EQ(Check(source, t.ClampEdge(), o.FlipX(), x, 2, kNoClip, 40, 20), "");
                }
    }
}

// Images crossing hundreds of rows (the rows' runs are worked out in batches): a sprite scaled
// up 40 times, turned and not, onto a tall narrow destination, every filter.
TEST_P(TransformModes, RunsOverHundredsOfRows) {
    const Board source = Sprite(7, 6);
    for (const float degrees : {0.0f, 29.0f, 107.0f})
        for (const CFilter filter : kFilters) {
            const CTransform t =
                CTransform().Scale(40, 40).Rotate(degrees, 20, 80).WithFilter(filter);
            ASSERT_EQ(Check(source, t, WithMode(GetParam()), -60, -20, kNoClip, 24, 300), "");
        }
}

// Shears, mirrors by the matrix, composed maps, sub-pixel translations, under every clip.
TEST_P(TransformModes, ShearsAndMatricesInsideEveryClip) {
    const Board source = Sprite(5, 5);
    const CTransform maps[] = {
        CTransform().Matrix(1, 0.5f, 0, 0, 1, 0),
        CTransform().Matrix(1, 0, 0, -0.75f, 1, 3),
        CTransform().Matrix(-1, 0, 5, 0, 1, 0),
        CTransform().Matrix(2, 1, 0.5f, -1, 2, 1.25f),
        CTransform().Matrix(0.3f, -1.7f, 4, 1.1f, 0.2f, -2),
        CTransform().Rotate(33, 2.5f, 2.5f).Scale(1.7f, 0.6f).Translate(0.37f, -0.61f),
        CTransform().Scale(0.25f, 0.25f).Translate(0.5f, 0.5f),
        CTransform().Scale(-2, 3, 2, 2),
    };
    for (const ClipCase& clip : kClips)
        for (const CTransform& map : maps)
            for (const CFilter filter : kFilters)
                for (const bool clamp : {false, true})
                    ASSERT_EQ(Check(source, map.WithFilter(filter).ClampEdge(clamp),
                                    WithMode(GetParam()).Tint(kTint), 4, 3, clip, 12, 11),
                              "");
}

// Positions, rectangles and maps at the ends of their ranges: the rule's pixels (often none),
// nothing written outside the surface.
TEST_P(TransformModes, ExtremeValues) {
    const Board source = Sprite(4, 3);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge[] = {nan, inf, -inf, 1e30f, -1e30f, 1e-30f, 3e9f, 1e7f, 1e-7f, 2e-5f};
    const int far[] = {INT_MIN, -1000000, 0, 5, INT_MAX};
    std::vector<CTransform> maps;
    for (const float v : huge) {
        for (int k = 0; k < 6; ++k) {
            float m[6] = {1, 0, 0, 0, 1, 0};
            m[k] = v;
            maps.push_back(CTransform().Matrix(m[0], m[1], m[2], m[3], m[4], m[5]));
        }
        maps.push_back(CTransform().Scale(v, v));
        maps.push_back(CTransform().Rotate(v, 2, 2));
        maps.push_back(CTransform().Scale(v, 1 / v, 1, 1));
    }
    const CBlit rects[] = {CBlit(), CBlit().Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
                           CBlit().Rect(1, 1, INT_MAX, INT_MAX),
                           CBlit().Rect(-INT_MAX, 0, INT_MAX, 2)};
    for (const CTransform& map : maps)
        for (const CFilter filter : kFilters)
            for (const CBlit& rect : rects)
                for (const int x : far)
                    for (const int y : far) {
                        CBlit o = WithMode(GetParam());
                        o = o.Rect(rect.sx, rect.sy, rect.sw, rect.sh);
                        ASSERT_EQ(Check(source, map.WithFilter(filter), o, x, y, kNoClip, 9, 7),
                                  "");
                    }
}

// The identity is Blit itself, pixel for pixel, for every rectangle, position, flip and tint.
TEST_P(TransformModes, IdentityIsBlit) {
    const Board source = Sprite(4, 3);
    for (const CFilter filter : kFilters)
        for (int sx = -2; sx <= 4; ++sx)
            for (const int sw : {1, 2, 5})
                for (int sy = -1; sy <= 3; ++sy)
                    for (const int sh : {1, 3, 6})
                        for (int x = -5; x <= 9; x += 2)
                            for (int y = -4; y <= 9; y += 3)
                                for (int flips = 0; flips < 4; ++flips) {
                                    const CBlit o = WithMode(GetParam())
                                                        .Rect(sx, sy, sw, sh)
                                                        .FlipX(flips & 1)
                                                        .FlipY(flips & 2)
                                                        .Tint(flips == 3 ? kTint : kWhite);
                                    Board a = Destination(9, 8), b = Destination(9, 8);
                                    a.surface.Blit(source.surface, x, y, o);
                                    b.surface.BlitTransformed(source.surface, x, y,
                                                              CTransform().WithFilter(filter), o);
                                    ASSERT_EQ(a.Pixels(), b.Pixels())
                                        << Describe(CTransform(), o, x, y);
                                }
}

// The identity moved by whole pixels, as the rule says, pixel for pixel: shifts on and off the
// destination, up to the ends of the int range (where the blit's corner less the shift leaves
// it), every filter, rectangles, flips, tints, CBlit's integer scale (the map replaces it), clips.
TEST_P(TransformModes, WholePixelShiftsFollowTheRule) {
    const Board source = Sprite(4, 3);
    const float shifts[] = {0, 1, -3, 7, -20, 2147483520.0f, -2147483648.0f};
    const int corners[] = {INT_MIN, -4, 0, 3, INT_MAX};
    for (const float dx : shifts)
        for (const float dy : {0.0f, -2.0f, 5.0f, 2147483520.0f})
            for (const int x : corners)
                for (const CFilter filter : kFilters)
                    for (int variant = 0; variant < 4; ++variant) {
                        CBlit o = WithMode(GetParam());
                        if (variant == 1) o = o.Rect(1, -1, 2, 3).FlipX(true);
                        if (variant == 2) o = o.FlipY(true).Tint(kTint).Scale(3);
                        if (variant == 3) o = o.Rect(-2, 1, 9, 1);
                        const CTransform t = CTransform().Translate(dx, dy).WithFilter(filter);
                        for (const ClipCase& clip : {kNoClip, kClips[1]})
                            ASSERT_EQ(Check(source, t, o, x, 4, clip, 9, 8), "");
                        ASSERT_EQ(Check(source, t.ClampEdge(), o, x, 4, kNoClip, 9, 8), "");
                    }
}

// Scale(n, n) about the origin, sampled nearest, is Blit's Scale(n).
TEST_P(TransformModes, IntegerScalesAreBlitScale) {
    const Board source = Sprite(5, 4);
    for (int n = 1; n <= 6; ++n)
        for (int x = -7; x <= 6; x += 3)
            for (int flips = 0; flips < 4; ++flips) {
                const CBlit o = WithMode(GetParam())
                                    .FlipX(flips & 1)
                                    .FlipY(flips & 2)
                                    .Tint(flips == 2 ? kTint : kWhite);
                Board a = Destination(24, 20), b = Destination(24, 20);
                a.surface.Blit(source.surface, x, 1, o.Scale(n));
                b.surface.BlitTransformed(
                    source.surface, x, 1,
                    CTransform().Scale(static_cast<float>(n), static_cast<float>(n)), o);
                ASSERT_EQ(a.Pixels(), b.Pixels())
                    << "scale " << n << " " << Describe(CTransform(), o, x, 1);
            }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, TransformModes, ::testing::ValuesIn(kModes));

// A quarter turn about a pixel corner or centre moves every pixel, exactly, where the turn
// takes its centre, under every filter.
TEST(Transform, QuarterTurnsPermuteThePixels) {
    const Board source = Sprite(4, 6);
    for (const CFilter filter : kFilters)
        for (int turns = 0; turns < 8; ++turns)
            for (const float pivot : {0.0f, 1.5f, 2.0f}) {
                const float degrees = 90.0f * static_cast<float>(turns - 4);
                Board dest = Destination(20, 20);
                const int x = 8, y = 7;
                dest.surface.BlitTransformed(
                    source.surface, x, y,
                    CTransform().Rotate(degrees, pivot, pivot).WithFilter(filter));
                // The centre (i + ½, j + ½) turned about the pivot, (1, 0) to (0, 1) per quarter.
                std::vector<CColor> expected = Destination(20, 20).Pixels();
                for (int j = 0; j < 6; ++j)
                    for (int i = 0; i < 4; ++i) {
                        double u = i + 0.5 - pivot, v = j + 0.5 - pivot;
                        for (int q = 0; q < (turns % 4); ++q) {
                            const double t = u;
                            u = -v, v = t;
                        }
                        const int X = x + static_cast<int>(std::floor(u + pivot));
                        const int Y = y + static_cast<int>(std::floor(v + pivot));
                        expected[static_cast<size_t>(Y * 20 + X)] =
                            source.surface.pixels[j * 4 + i];
                    }
                ASSERT_EQ(dest.Pixels(), expected) << degrees << "° about " << pivot;
            }
}

// Bilinear edges have no fringe: a red sprite in a border of transparent green, turned and
// scaled, puts down pure red wherever it puts any alpha (copied), and over white it never tints
// green more than blue; inside it stays opaque red.
TEST(Transform, BilinearEdgesHaveNoFringe) {
    Board source(6, 6, 0);
    for (int i = 0; i < 36; ++i) {
        const int x = i % 6, y = i / 6;
        const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
        source.surface.pixels[i] = inside ? CColor(255, 0, 0, 255) : CColor(0, 255, 0, 0);
    }
    for (int degrees = 0; degrees < 360; degrees += 5)
        for (const float scale : {0.6f, 1.0f, 2.3f}) {
            const CTransform t = CTransform()
                                     .Rotate(static_cast<float>(degrees), 3, 3)
                                     .Scale(scale, scale, 3, 3)
                                     .Bilinear();
            Board copied(24, 24, 0), over(24, 24, 0);
            copied.surface.Clear(CColor(0u));
            over.surface.Clear(CColor(255, 255, 255));
            copied.surface.BlitTransformed(source.surface, 6, 6, t);
            over.surface.BlitTransformed(source.surface, 6, 6, t, CBlit().Alpha());
            bool opaque = false;
            for (const CColor c : copied.Pixels()) {
                if (c.a == 0) continue;
                ASSERT_EQ(c, CColor(255, 0, 0, c.a)) << degrees << "° at scale " << scale;
                opaque = opaque || c.a == 255;
            }
            EXPECT_TRUE(opaque);
            for (const CColor c : over.Pixels()) ASSERT_EQ(c.g, c.b) << degrees << "°";
        }
}

// A source that is the destination (overlapping or the same memory) reads as a copy first.
TEST(Transform, OntoItselfReadsACopy) {
    for (const CFilter filter : kFilters) {
        Board dest = Destination(16, 12);
        const Board copy = dest;
        Board before = Destination(16, 12);
        const CTransform t = CTransform().Rotate(27, 8, 6).Scale(0.4f, 0.4f).WithFilter(filter);
        const CBlit o = CBlit().Rect(2, 2, 11, 8).Alpha();
        before.surface.BlitTransformed(copy.surface, 3, 1, t, o);
        dest.surface.BlitTransformed(dest.surface, 3, 1, t, o);
        EXPECT_EQ(dest.Pixels(), before.Pixels());
    }
}

// With SmoothEdge, an opaque white source copied gives every pixel the coverage of the
// image's parallelogram as FillSmoothPolygon gives it, as its alpha; the pixels covered whole
// are the clamped blit's own; nothing else is written.
TEST(Transform, SmoothEdgesTakeTheParallelogramsCoverage) {
    Board white(5, 4, 0);
    for (CColor& c : white.store) c = CColor(0xFFFFFFFFu);
    const Board sprite = Sprite(5, 4, true);
    const CTransform maps[] = {CTransform().Rotate(30, 2.5f, 2),
                               CTransform().Rotate(-71, 0, 0).Translate(0.5f, 3),
                               CTransform().Scale(2.5f, 1.75f).Translate(0.25f, 0.5f),
                               CTransform().Matrix(1, 0.5f, 0.3f, -0.4f, 1.2f, 2),
                               CTransform().Rotate(200, 1, 1).Scale(0.6f, 0.6f, 1, 1),
                               CTransform().Scale(3, 3)};
    for (const CTransform& map : maps)
        for (const CFilter filter : kFilters) {
            const CTransform t = map.WithFilter(filter);
            const int x = 7, y = 6;
            // The parallelogram: R's corners through the matrix, in double.
            CVec2 corners[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
            const double u[4] = {0, 5, 5, 0}, v[4] = {0, 0, 4, 4};
            for (int k = 0; k < 4; ++k)
                corners[k] = CVec2(static_cast<float>(x + t.m[0] * u[k] + t.m[1] * v[k] + t.m[2]),
                                   static_cast<float>(y + t.m[3] * u[k] + t.m[4] * v[k] + t.m[5]));
            Board coverage(24, 24, 0), copied(24, 24, 0);
            coverage.surface.Clear(CColor(0u));
            copied.surface.Clear(CColor(0u));
            coverage.surface.FillSmoothPolygon(corners, 4, CFillRule::kNonZero,
                                               CColor(0xFFFFFFFFu));
            copied.surface.BlitTransformed(white.surface, x, y, t.SmoothEdge());
            ASSERT_EQ(copied.Pixels(), coverage.Pixels()) << Describe(t, CBlit(), x, y);

            // The sprite: where the coverage is whole, the clamped blit's pixels.
            Board smooth = Destination(24, 24), plain = Destination(24, 24);
            smooth.surface.BlitTransformed(sprite.surface, x, y, t.SmoothEdge(), CBlit().Alpha());
            plain.surface.BlitTransformed(sprite.surface, x, y, t.ClampEdge(), CBlit().Alpha());
            const auto a = smooth.Pixels(), b = plain.Pixels(), d = Destination(24, 24).Pixels();
            const auto cover = coverage.Pixels();
            for (size_t i = 0; i < a.size(); ++i) {
                const CColor expected = cover[i].a == 255 ? b[i] : cover[i].a == 0 ? d[i] : a[i];
                ASSERT_EQ(a[i], expected) << "pixel " << i << " " << Describe(t, CBlit(), x, y);
            }
            EXPECT_TRUE(smooth.GuardsIntact());
        }
}

// The builders compose in the order written, and a quarter turn's matrix is exact.
TEST(Transform, BuildersComposeInOrder) {
    const CTransform t = CTransform().Translate(1, 0).Rotate(90);
    const double expected[6] = {0, -1, 0, 1, 0, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.m[k], expected[k]) << k;
    const CTransform s = CTransform().Scale(2, 3, 1, 1);
    const double scaled[6] = {2, 0, -1, 0, 3, -2};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s.m[k], scaled[k]) << k;
    const CTransform r = CTransform().Rotate(-450, 0, 0);
    EXPECT_EQ(r.m[0], 0);
    EXPECT_EQ(r.m[1], 1);
    EXPECT_EQ(r.m[3], -1);
}

}  // namespace
