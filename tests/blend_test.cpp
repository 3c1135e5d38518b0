#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "raster/blend_rows.h"
#include "shape_check.h"

namespace {

// n / 255 rounded to the nearest integer, from the exact quotient: floor(n / 255 + 1/2).
// (255 is odd, so no quotient is an exact half.)
constexpr int Nearest255(long long n) { return static_cast<int>((2 * n + 255) / 510); }

// The rules of the blend modes for one channel, from their statements alone.
int AlphaChannel(int s, int d, int a) { return Nearest255(1LL * s * a + 1LL * d * (255 - a)); }
int AlphaOfAlpha(int a, int d) { return a + Nearest255(1LL * d * (255 - a)); }
int AddChannel(int s, int d, int a) {
    const int sum = d + Nearest255(1LL * s * a);
    return sum > 255 ? 255 : sum;
}

// The destination row: pixel i has channels that each take every value 0 … 255 once over the
// row, differently ordered, so that every (source, destination) pair meets in every channel.
CColor Destination(int i) { return CColor(i, (7 * i + 3) & 255, 255 - i, i ^ 0xA5); }
// The source for (s, a): each colour channel takes every value once as s runs over 0 … 255.
CColor Source(int s, int a) { return CColor(s, 255 - s, s ^ 0x5A, a); }

// What mode makes of source (s, a) over Destination(i), channel by channel from the rules.
CColor Expected(CBlend mode, int s, int a, int i) {
    const CColor c = Source(s, a), d = Destination(i);
    if (mode == CBlend::kAlpha)
        return CColor(AlphaChannel(c.r, d.r, a), AlphaChannel(c.g, d.g, a),
                      AlphaChannel(c.b, d.b, a), AlphaOfAlpha(a, d.a));
    return CColor(AddChannel(c.r, d.r, a), AddChannel(c.g, d.g, a), AddChannel(c.b, d.b, a), d.a);
}

// Span lengths that add up to 256, short and long, across the 4-pixel blocks of the vector path.
constexpr int kPieces[] = {1, 3, 4, 5, 8, 13, 16, 17, 31, 64, 2, 7, 33, 52};
constexpr int kPieceCount = sizeof kPieces / sizeof kPieces[0];
static_assert(
    [] {
        int sum = 0;
        for (int piece : kPieces) sum += piece;
        return sum == 256;
    }(),
    "the pieces cover a row");

class BlendModes : public ::testing::TestWithParam<CBlend> {};

// Every (s, d, a) for every channel, through the two ways a surface blends a colour: one pixel
// at a time (SetPixel) and spans of many lengths at every offset from a 16-byte boundary
// (FillRect of one row), which go through the best kernels the machine runs.
TEST_P(BlendModes, EveryTripleFollowsTheRuleOnEveryPath) {
    const CBlend mode = GetParam();
    constexpr int kOffsets = 4;
    Canvas pixels(256 + kOffsets, 1), spans(256 + kOffsets, 1);
    pixels.screen.SetBlend(mode);
    spans.screen.SetBlend(mode);
    long long wrong[2] = {0, 0};
    std::string first;
    for (int a = 0; a < 256; ++a)
        for (int s = 0; s < 256; ++s) {
            const int offset = (a + s) % kOffsets;
            for (int i = 0; i < 256; ++i)
                pixels.screen.pixels[offset + i] = spans.screen.pixels[offset + i] = Destination(i);
            const CColor c = Source(s, a);
            for (int i = 0; i < 256; ++i) pixels.screen.SetPixel(offset + i, 0, c);
            for (int k = 0, x = 0; x < 256; ++k) {
                const int piece = kPieces[(k + a + s) % kPieceCount];
                spans.screen.FillRect(offset + x, 0, piece, 1, c);
                x += piece;
            }
            const CColor* results[2] = {pixels.screen.pixels + offset,
                                        spans.screen.pixels + offset};
            for (int i = 0; i < 256; ++i) {
                const CColor want = Expected(mode, s, a, i);
                for (int path = 0; path < 2; ++path) {
                    if (results[path][i] == want) continue;
                    if (wrong[0] + wrong[1] == 0)
                        first = "path " + std::to_string(path) + ", s " + std::to_string(s) +
                                ", a " + std::to_string(a) + ", pixel " + std::to_string(i);
                    ++wrong[path];
                }
            }
        }
    EXPECT_EQ(wrong[0], 0) << "one pixel at a time; first: " << first;
    EXPECT_EQ(wrong[1], 0) << "spans; first: " << first;
    EXPECT_TRUE(pixels.GuardsIntact());
    EXPECT_TRUE(spans.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Blend, BlendModes, ::testing::Values(CBlend::kAlpha, CBlend::kAdd),
                         [](const auto& info) {
                             return std::string(info.param == CBlend::kAlpha ? "Alpha" : "Add");
                         });

// The library's own per-channel arithmetic, as exact as the rules over its stated range.
TEST(BlendArithmetic, Div255RoundsToNearestOverItsRange) {
    for (Uint32 x = 0; x <= kDiv255Limit; ++x)
        ASSERT_EQ(Div255(x), static_cast<Uint32>(Nearest255(x))) << x;
}

// kReplace writes the colour as it is, alpha included, on every drawing path.
TEST(BlendReplace, StoresTheColourAsItIs) {
    constexpr CColor kClearGlass{10, 20, 30, 0};
    Canvas canvas(8, 4);
    EXPECT_EQ(canvas.screen.blend, CBlend::kReplace);  // the default
    canvas.screen.SetPixel(0, 0, kClearGlass);
    canvas.screen.DrawLine(0, 1, 7, 1, kClearGlass);
    canvas.screen.FillRect(0, 2, 8, 1, kClearGlass);
    canvas.screen.DrawRect(0, 3, 8, 1, kClearGlass);
    EXPECT_EQ(canvas.screen.pixels[0], kClearGlass);
    for (int i = 8; i < 32; ++i) EXPECT_EQ(canvas.screen.pixels[i], kClearGlass) << i;
}

// ---- The kernels of every level, called directly -------------------------------------------

// What mode makes of the colour c over d, channel by channel from the rules' statements.
CColor Rule(CBlend mode, CColor c, CColor d) {
    const int a = c.a;
    switch (mode) {
        case CBlend::kAlpha:
            return CColor(AlphaChannel(c.r, d.r, a), AlphaChannel(c.g, d.g, a),
                          AlphaChannel(c.b, d.b, a), AlphaOfAlpha(a, d.a));
        case CBlend::kAdd:
            return CColor(AddChannel(c.r, d.r, a), AddChannel(c.g, d.g, a), AddChannel(c.b, d.b, a),
                          d.a);
        case CBlend::kReplace: break;
    }
    return c;
}

// The colour of a coverage span's pixel of coverage k under mode: the colour's alpha scaled,
// rounded to nearest, then the mode; coverage 0 leaves the pixel.
CColor CoverageRule(CBlend mode, CColor c, int k, CColor d) {
    if (k == 0) return d;
    return Rule(mode, CColor(c.r, c.g, c.b, Nearest255(1LL * c.a * k)), d);
}

// c with each channel multiplied by the tint's, rounded to nearest.
CColor TintRule(CColor c, CColor t) {
    return CColor(Nearest255(c.r * t.r), Nearest255(c.g * t.g), Nearest255(c.b * t.b),
                  Nearest255(c.a * t.a));
}

const char* LevelName(CBlendLevel level) {
    switch (level) {
        case CBlendLevel::kScalar: return "Scalar";
        case CBlendLevel::kSse2: return "Sse2";
        case CBlendLevel::kAvx2: return "Avx2";
    }
    return "?";
}

class BlendKernels : public ::testing::TestWithParam<CBlendLevel> {
protected:
    void SetUp() override {
        if (!BlendLevelRuns(GetParam()))
            GTEST_SKIP() << LevelName(GetParam()) << " is not built or this processor lacks it";
    }
    const CBlendKernels& Kernels() const { return BlendKernelsOf(GetParam()); }
};

// Counts the pixels of a row that differ from what the rule wants, keeping the first.
struct Mismatches {
    long long count = 0;
    std::string first;

    void Check(CColor got, CColor want, const std::string& where) {
        if (got == want) return;
        if (count++ == 0) first = where;
    }
};

// A solid colour over a span: every (c, a, d) in every channel, each colour (s, a) over the
// row of Destination(i).
TEST_P(BlendKernels, SolidSpansFollowTheRuleForEveryTriple) {
    for (const CBlend mode : {CBlend::kAlpha, CBlend::kAdd}) {
        const auto kernel = mode == CBlend::kAlpha ? Kernels().spanAlpha : Kernels().spanAdd;
        Mismatches wrong;
        std::vector<CColor> row(256);
        for (int a = 0; a < 256; ++a)
            for (int s = 0; s < 256; ++s) {
                for (int i = 0; i < 256; ++i) row[i] = Destination(i);
                const CColor c = Source(s, a);
                kernel(row.data(), row.size(), c);
                for (int i = 0; i < 256; ++i)
                    wrong.Check(row[i], Rule(mode, c, Destination(i)),
                                "s " + std::to_string(s) + ", a " + std::to_string(a) + ", pixel " +
                                    std::to_string(i));
            }
        EXPECT_EQ(wrong.count, 0) << (mode == CBlend::kAlpha ? "alpha" : "add")
                                  << "; first: " << wrong.first;
    }
}

// A row of sources, each with its own alpha, over a row of one destination: every (c, a, d) in
// every channel, the sources Source(i, a) over Destination(j) for every a and j.
TEST_P(BlendKernels, SourceRowsFollowTheRuleForEveryTriple) {
    for (const CBlend mode : {CBlend::kAlpha, CBlend::kAdd}) {
        const auto kernel = mode == CBlend::kAlpha ? Kernels().rowAlpha : Kernels().rowAdd;
        Mismatches wrong;
        std::vector<CColor> source(256), row(256);
        for (int a = 0; a < 256; ++a) {
            for (int i = 0; i < 256; ++i) source[i] = Source(i, a);
            for (int j = 0; j < 256; ++j) {
                const CColor d = Destination(j);
                for (CColor& pixel : row) pixel = d;
                kernel(row.data(), source.data(), row.size());
                for (int i = 0; i < 256; ++i)
                    wrong.Check(row[i], Rule(mode, source[i], d),
                                "a " + std::to_string(a) + ", destination " + std::to_string(j) +
                                    ", pixel " + std::to_string(i));
            }
        }
        EXPECT_EQ(wrong.count, 0) << (mode == CBlend::kAlpha ? "alpha" : "add")
                                  << "; first: " << wrong.first;
    }
}

// Tinting: every (c, t) pair in every channel, a row whose channels each take every value under
// tints whose channels each run over every value.
TEST_P(BlendKernels, TintsFollowTheRuleForEveryPair) {
    Mismatches wrong;
    std::vector<CColor> source(256), row(256);
    for (int i = 0; i < 256; ++i) source[i] = Source(i, (i * 3) & 255);
    for (int t = 0; t < 256; ++t) {
        const CColor tint(t, 255 - t, t ^ 0x3C, (t * 7) & 255);
        Kernels().rowTint(row.data(), source.data(), row.size(), tint);
        for (int i = 0; i < 256; ++i)
            wrong.Check(row[i], TintRule(source[i], tint),
                        "tint " + std::to_string(t) + ", pixel " + std::to_string(i));
    }
    EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
}

// The bilinear sample written from its rule: p0's word at (0, 0), else the premultiplied mean
// of the four with the weights (256 − fx)(256 − fy), fx(256 − fy), (256 − fx)fy, fx·fy, rounded
// as ⌊(2W + 65536) / 131072⌋ for the alpha and ⌊(2C + W) / 2W⌋ for each channel, the zero
// word where the alpha is 0.
CColor BilinearRule(const CColor p[4], int fx, int fy) {
    if (fx == 0 && fy == 0) return p[0];
    const long long w[4] = {1LL * (256 - fx) * (256 - fy), 1LL * fx * (256 - fy),
                            1LL * (256 - fx) * fy, 1LL * fx * fy};
    long long W = 0, r = 0, g = 0, b = 0;
    for (int k = 0; k < 4; ++k) {
        W += w[k] * p[k].a;
        r += w[k] * p[k].a * p[k].r, g += w[k] * p[k].a * p[k].g, b += w[k] * p[k].a * p[k].b;
    }
    const long long alpha = (2 * W + 65536) / 131072;
    if (alpha == 0) return CColor(0u);
    const auto channel = [W](long long c) { return static_cast<int>((2 * c + W) / (2 * W)); };
    return CColor(channel(r), channel(g), channel(b), static_cast<int>(alpha));
}

// Four rows of corners and their fractions, the samples rowBilinear makes of them, each held to
// the rule.
struct CornerRows {
    std::vector<CColor> corner[4];
    std::vector<Uint8> fx, fy;
    std::vector<CColor> row;

    explicit CornerRows(int n) : fx(n), fy(n), row(n) {
        for (auto& c : corner) c.resize(n);
    }
    // The samples of [start, start + n).
    void Sample(const CBlendKernels& kernels, int start, int n) {
        const CColor* const rows[4] = {corner[0].data() + start, corner[1].data() + start,
                                       corner[2].data() + start, corner[3].data() + start};
        kernels.rowBilinear(row.data() + start, rows, fx.data() + start, fy.data() + start,
                            static_cast<size_t>(n));
    }
    // Sample k against the rule.
    void Check(Mismatches& wrong, int k, const std::string& where) const {
        const CColor p[4] = {corner[0][k], corner[1][k], corner[2][k], corner[3][k]};
        wrong.Check(row[k], BilinearRule(p, fx[k], fy[k]), where);
    }
};

// Bilinear samples: every (fx, fy) pair, each with corners of one alpha, of two alphas, of four
// (zeros and 255 among them), all extreme channels too, in rows of every length 1 … 64 at
// every start (the vector form's whole blocks and its tail).
TEST_P(BlendKernels, BilinearSamplesFollowTheRule) {
    std::mt19937 random(7);
    const int alphas[][4] = {{255, 255, 255, 255}, {0, 0, 0, 0},      {128, 128, 128, 128},
                             {255, 0, 255, 0},     {0, 0, 0, 1},      {1, 2, 3, 4},
                             {255, 254, 1, 0},     {200, 77, 13, 255}};
    Mismatches wrong;
    constexpr int kRow = 256;
    CornerRows rows(kRow);
    for (int y = 0; y < 256; ++y) {
        const auto& alpha = alphas[y % 8];
        for (int k = 0; k < kRow; ++k) {
            for (int c = 0; c < 4; ++c) {
                const Uint32 word = random();
                const bool extreme = (k + c) % 5 == 0;
                rows.corner[c][k] =
                    CColor(extreme ? 0xFFFFFFFFu * (word & 1) : word).WithAlpha(alpha[(c + k) % 4]);
            }
            rows.fx[k] = static_cast<Uint8>(k), rows.fy[k] = static_cast<Uint8>(y);
        }
        // Rows of every length from 1 to 64, laid end to end, so every start is met.
        for (int start = 0, length = 1; start < kRow; start += length, length = length % 64 + 1)
            rows.Sample(Kernels(), start, std::min(length, kRow - start));
        for (int k = 0; k < kRow; ++k)
            rows.Check(wrong, k, "fx " + std::to_string(k) + ", fy " + std::to_string(y));
    }
    EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
}

// Bilinear samples whose channel quotients lie on a half or just either side of it, where the
// rounding turns: two corners weighed alike (fx = 128 with fy = 0, or fy = 128 with fx = 0),
// of channels c and c + 1 (or c + 2) and alphas a and a + d: with d = 0 the mean is c + ½
// exactly (or c + 1), with d = ±1 it is c + ½ ± 1 / (2(2a + d)); the corners weighed 0 of
// another alpha, so the four never share one (the premultiplied division's path). Every alpha
// and channel.
TEST_P(BlendKernels, BilinearSamplesOnHalvesFollowTheRule) {
    Mismatches wrong;
    constexpr int kRow = 255;
    CornerRows rows(kRow);
    for (const bool across : {true, false})
        for (const int gap : {1, 2})
            for (const int d : {-1, 0, 1})
                for (int a = 1; a < 255; ++a) {
                    for (int k = 0; k < kRow; ++k) {
                        const int c = std::min(k, 255 - gap);
                        rows.corner[0][k] = CColor(c, 255 - c - gap, c, a);
                        rows.corner[across ? 1 : 2][k] = CColor(c + gap, 255 - c, c + gap, a + d);
                        const CColor unweighed(k, 255 - k, 255, a == 255 ? 0 : 255);
                        rows.corner[across ? 2 : 1][k] = rows.corner[3][k] = unweighed;
                        rows.fx[k] = across ? 128 : 0, rows.fy[k] = across ? 0 : 128;
                    }
                    rows.Sample(Kernels(), 0, kRow);
                    for (int k = 0; k < kRow; ++k)
                        rows.Check(wrong, k,
                                   "alpha " + std::to_string(a) + " and " + std::to_string(a + d) +
                                       ", channel " + std::to_string(k));
                }
    EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
}

// Bilinear samples walked straight from an image: a 24 × 20 picture of alphas in runs (0 with
// any colour, 255, and in between, so points see one, two and four alphas), walked at random
// slopes and starts with columns and rows either way round, in rows of every length 1 … 40 (the
// vector form's blocks and tails), from points on pixel centres too (fx = fy = 0, where a
// transparent pixel keeps its own word); each point against the rule from its four pixels.
// The same walks blended onto a row of any words (then standing still too, so whole blocks of
// transparent samples leave the row as it was): each pixel the alpha rule of the sample over
// the word it had.
TEST_P(BlendKernels, WalkedBilinearSamplesFollowTheRule) {
    constexpr int kW = 24, kH = 20;
    std::mt19937_64 random(11);
    std::vector<CColor> image(kW * kH);
    const int alphas[] = {0, 255, 255, 128, 0, 1, 254, 77};
    for (int k = 0; k < kW * kH; ++k)
        image[k] = CColor(static_cast<Uint32>(random())).WithAlpha(alphas[(k / 3) % 8]);
    Mismatches wrong;
    std::vector<CColor> row(64), under(64), over(64);
    std::mt19937 words(5);
    const uint64_t extentU = uint64_t{kW - 1} << 33, extentV = uint64_t{kH - 1} << 33;
    for (int trial = 0; trial < 4400; ++trial) {
        const bool still = trial >= 4000;  // every point the same
        const int n = trial % 40 + 1;
        const bool leftwards = trial & 1, upwards = trial & 2, centres = trial % 7 == 0;
        // A start and an end inside [0, w − 1) × [0, h − 1), the n points between them.
        // (On centres: whole pixels, then in units of 2^-33.)
        const int unit = centres ? 33 : 0;
        const auto point = [&](uint64_t extent) {
            return static_cast<int64_t>(random() % (extent >> unit));
        };
        const int64_t u0 = point(extentU), v0 = point(extentV);
        const int64_t u1 = point(extentU), v1 = point(extentV);
        const auto step = [n](int64_t from, int64_t to) {
            return n == 1 ? 0 : (to - from) / (n - 1);
        };
        const auto units = [unit](int64_t at) { return static_cast<uint64_t>(at) << unit; };
        const uint64_t du = still ? 0 : units(step(u0, u1)), dv = still ? 0 : units(step(v0, v1));
        const ptrdiff_t colStep = leftwards ? -1 : 1, rowStep = upwards ? -kW : kW;
        const CColor* origin =
            image.data() + (leftwards ? kW - 1 : 0) + (upwards ? (kH - 1) * kW : 0);
        const CSampleWalk walk{origin, colStep, rowStep, units(u0), units(v0), du, dv};
        Kernels().rowBilinearWalk(row.data(), walk, static_cast<size_t>(n));
        for (CColor& word : under) word = CColor(static_cast<Uint32>(words()));
        over = under;
        Kernels().rowBilinearWalkOver(over.data(), walk, static_cast<size_t>(n));
        uint64_t u = units(u0), v = units(v0);
        for (int k = 0; k < n; ++k, u += du, v += dv) {
            const CColor* q = origin + static_cast<ptrdiff_t>(v >> 33) * rowStep +
                              static_cast<ptrdiff_t>(u >> 33) * colStep;
            const CColor p[4] = {q[0], q[colStep], q[rowStep], q[rowStep + colStep]};
            const CColor sample = BilinearRule(p, static_cast<int>((u >> 25) & 255),
                                               static_cast<int>((v >> 25) & 255));
            const std::string where =
                "trial " + std::to_string(trial) + ", point " + std::to_string(k);
            wrong.Check(row[k], sample, where);
            wrong.Check(over[k], Rule(CBlend::kAlpha, sample, under[k]), where + ", blended");
        }
        for (size_t k = static_cast<size_t>(n); k < over.size(); ++k)
            wrong.Check(over[k], under[k], "trial " + std::to_string(trial) + ", past the end");
    }
    EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
}

// The two halves of a bilinear sample whose rows stay put: every fy mixing two rows whose
// bytes meet every value, then every fx across columns picked in any order, in rows of every
// length 1 … 64 at every start; each against the sums written from the rule; and the answer
// whether the rows share one alpha, for rows that do and rows with one pixel that does not.
TEST_P(BlendKernels, MixedRowsFollowTheRule) {
    Mismatches wrong;
    constexpr int kRow = 256;
    std::vector<CColor> top(kRow + 1), bottom(kRow + 1);
    for (int k = 0; k <= kRow; ++k)
        top[k] = Destination(k & 255), bottom[k] = Source((k * 5) & 255, k * 3 & 255);
    std::vector<uint16_t> v(4 * (kRow + 1));
    std::vector<uint32_t> column(kRow);
    std::vector<Uint8> fx(kRow);
    std::vector<CColor> row(kRow);
    for (int fy = 0; fy < 256; ++fy) {
        for (int start = 0, length = 1; start <= kRow; start += length, length = length % 64 + 1) {
            const int n = std::min(length, kRow + 1 - start);
            Kernels().rowMixDown(v.data() + 4 * start, top.data() + start, bottom.data() + start,
                                 static_cast<size_t>(n), static_cast<uint32_t>(fy));
        }
        // Whether the rows have one alpha other than 0: rows of one alpha (any colours), then one
        // pixel of another alpha anywhere in them.
        for (const int alpha : {255, 77, 1, 0})
            for (const int n : {1, 7, 8, 9, 16, 63}) {
                std::vector<CColor> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
                for (int k = 0; k < n; ++k)
                    a[k] = Destination((k + fy) & 255).WithAlpha(alpha),
                    b[k] = Source((k * 7 + fy) & 255, alpha);
                std::vector<uint16_t> scratch(4 * static_cast<size_t>(n));
                const auto one = [&] {
                    return Kernels().rowMixDown(scratch.data(), a.data(), b.data(),
                                                static_cast<size_t>(n), static_cast<uint32_t>(fy));
                };
                const std::string where = "alpha " + std::to_string(alpha) + ", " +
                                          std::to_string(n) + " pixels, fy " + std::to_string(fy);
                if (one() != (alpha != 0))
                    wrong.Check(CColor(0u), CColor(1u), "one alpha: " + where);
                const int odd = (fy * 13) % n;
                (fy & 1 ? a : b)[odd] = (fy & 1 ? a : b)[odd].WithAlpha(alpha ^ 0x10);
                if (one()) wrong.Check(CColor(0u), CColor(1u), "two alphas: " + where);
            }
        for (int k = 0; k <= kRow; ++k) {
            const CColor t = top[k], b = bottom[k];
            const int want[4] = {t.b * (256 - fy) + b.b * fy, t.g * (256 - fy) + b.g * fy,
                                 t.r * (256 - fy) + b.r * fy, t.a * (256 - fy) + b.a * fy};
            for (int c = 0; c < 4; ++c)
                if (v[4 * k + c] != want[c])
                    wrong.Check(CColor(0u), CColor(1u),
                                "down fy " + std::to_string(fy) + ", pixel " + std::to_string(k));
        }
        for (int k = 0; k < kRow; ++k) {
            column[k] = static_cast<uint32_t>((k * 37 + fy) % kRow);
            fx[k] = static_cast<Uint8>(k * 11 + fy);
        }
        for (int start = 0, length = 1; start < kRow; start += length, length = length % 64 + 1) {
            const int n = std::min(length, kRow - start);
            Kernels().rowMixAcross(row.data() + start, v.data(), column.data() + start,
                                   fx.data() + start, static_cast<size_t>(n));
        }
        for (int k = 0; k < kRow; ++k) {
            const uint16_t* left = v.data() + 4 * column[k];
            int byte[4];
            for (int c = 0; c < 4; ++c)
                byte[c] = (left[c] * (256 - fx[k]) + left[4 + c] * fx[k] + 32768) >> 16;
            wrong.Check(row[k], CColor(byte[2], byte[1], byte[0], byte[3]),
                        "across fy " + std::to_string(fy) + ", pixel " + std::to_string(k));
        }
    }
    EXPECT_EQ(wrong.count, 0) << "first: " << wrong.first;
}

// Coverage spans: every (a, coverage) pair, for a sample of colours and destinations, in each
// mode: the colour's alpha scaled by the coverage and rounded, then the mode's rule.
TEST_P(BlendKernels, CoverageSpansScaleTheAlphaThenFollowTheRule) {
    const CBlend modes[] = {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd};
    for (const CBlend mode : modes) {
        const auto kernel = mode == CBlend::kReplace ? Kernels().coverReplace
                            : mode == CBlend::kAlpha ? Kernels().coverAlpha
                                                     : Kernels().coverAdd;
        Mismatches wrong;
        std::vector<Uint8> cover(256);
        for (int k = 0; k < 256; ++k) cover[k] = static_cast<Uint8>(k);
        std::vector<CColor> row(256);
        for (int a = 0; a < 256; ++a)
            for (int sample = 0; sample < 8; ++sample) {
                const CColor c = Source((a * 29 + sample * 71) & 255, a);
                const auto d = [&](int k) { return Destination((k * 37 + a + sample * 13) & 255); };
                for (int k = 0; k < 256; ++k) row[k] = d(k);
                kernel(row.data(), cover.data(), row.size(), c);
                for (int k = 0; k < 256; ++k)
                    wrong.Check(row[k], CoverageRule(mode, c, k, d(k)),
                                "a " + std::to_string(a) + ", sample " + std::to_string(sample) +
                                    ", coverage " + std::to_string(k));
            }
        EXPECT_EQ(wrong.count, 0) << "mode " << static_cast<int>(mode)
                                  << "; first: " << wrong.first;
    }
}

// Every row kernel but the widening (tested on its own below) for every length 1 … 64 at every
// start 0 … 7 pixels past a 32-byte boundary, against the rule, with nothing written before or
// after the row.
TEST_P(BlendKernels, EveryLengthAtEveryAlignment) {
    constexpr int kLongest = 64, kOffsets = 8, kGuard = 8;
    constexpr int kSize = kGuard + kOffsets + kLongest + kGuard;
    const CColor kGuardWord{0xA5A5A5A5u};
    std::mt19937 random(20261224);
    std::uniform_int_distribution<Uint32> word;
    const auto anyColor = [&] {
        const Uint32 w = word(random);
        switch (w % 4) {  // alpha 0 and 255 often, the key sometimes
            case 0: return CColor(w & 0x00FFFFFFu);
            case 1: return CColor(w | 0xFF000000u);
            default: return CColor(w);
        }
    };
    const CColor key{0x80112233u};
    const CColor solid{90, 160, 220, 77};
    const CBlendKernels& k = Kernels();
    const CColor tint{200, 3, 255, 128};
    for (int kind = 0; kind < 10; ++kind)
        for (int length = 1; length <= kLongest; ++length)
            for (int offset = 0; offset < kOffsets; ++offset) {
                alignas(32) std::array<CColor, kSize> row;
                std::array<CColor, kLongest> source, tinted;
                std::array<Uint8, kLongest> cover;
                for (CColor& pixel : row) pixel = kGuardWord;
                CColor* const d = row.data() + kGuard + offset;
                for (int i = 0; i < length; ++i) {
                    d[i] = anyColor();
                    source[i] = i % 5 == 2 ? key : anyColor();
                    tinted[i] = i % 7 == 3 ? key : anyColor();  // a tinted pixel may be the key
                    cover[i] = static_cast<Uint8>(i % 3 == 0 ? 0 : word(random));
                }
                std::array<CColor, kSize> want = row;
                CColor* const w = want.data() + kGuard + offset;
                const size_t n = static_cast<size_t>(length);
                for (int i = 0; i < length; ++i) {
                    switch (kind) {
                        case 0: w[i] = Rule(CBlend::kAlpha, solid, w[i]); break;
                        case 1: w[i] = Rule(CBlend::kAdd, solid, w[i]); break;
                        case 2: w[i] = source[i] == key ? w[i] : source[i]; break;
                        case 3: w[i] = Rule(CBlend::kAlpha, source[i], w[i]); break;
                        case 4: w[i] = Rule(CBlend::kAdd, source[i], w[i]); break;
                        case 5: w[i] = CoverageRule(CBlend::kReplace, solid, cover[i], w[i]); break;
                        case 6: w[i] = CoverageRule(CBlend::kAlpha, solid, cover[i], w[i]); break;
                        case 7: w[i] = CoverageRule(CBlend::kAdd, solid, cover[i], w[i]); break;
                        case 8: w[i] = source[i] == key ? w[i] : tinted[i]; break;
                        default: w[i] = TintRule(source[i], tint); break;
                    }
                }
                switch (kind) {
                    case 0: k.spanAlpha(d, n, solid); break;
                    case 1: k.spanAdd(d, n, solid); break;
                    case 2: k.rowKey(d, source.data(), n, key); break;
                    case 3: k.rowAlpha(d, source.data(), n); break;
                    case 4: k.rowAdd(d, source.data(), n); break;
                    case 5: k.coverReplace(d, cover.data(), n, solid); break;
                    case 6: k.coverAlpha(d, cover.data(), n, solid); break;
                    case 7: k.coverAdd(d, cover.data(), n, solid); break;
                    case 8: k.rowKeyTinted(d, source.data(), tinted.data(), n, key); break;
                    default: k.rowTint(d, source.data(), n, tint); break;
                }
                for (int i = 0; i < kSize; ++i)
                    ASSERT_EQ(row[i], want[i]) << "kernel " << kind << ", length " << length
                                               << ", offset " << offset << ", element " << i;
            }
}

// A row widened: every scale up to 17 with every skip, and large scales with a few, rightwards
// and leftwards, every length up to 80 at every start past a 32-byte boundary. The source is an
// array of exactly the pixels the row needs, so that a read beyond them is caught (under the
// address sanitizer); nothing before or after the row is written.
TEST_P(BlendKernels, RepeatedRowsAtEveryScaleSkipAndLength) {
    constexpr int kLongest = 80, kOffsets = 8, kGuard = 8;
    constexpr int kSize = kGuard + kOffsets + kLongest + kGuard;
    const CColor kGuardWord{0xA5A5A5A5u};
    const CBlendKernels& k = Kernels();
    std::vector<size_t> scales;
    for (size_t scale = 1; scale <= 17; ++scale) scales.push_back(scale);
    for (const size_t scale : {31, 40, 64, 79, 1000}) scales.push_back(scale);
    for (const size_t scale : scales) {
        std::vector<size_t> skips;
        if (scale <= 17)
            for (size_t skip = 0; skip < scale; ++skip) skips.push_back(skip);
        else
            skips = {0, 1, scale / 2, scale - 9, scale - 1};
        for (const size_t skip : skips)
            for (const int step : {1, -1})
                for (int length = 0; length <= kLongest; ++length)
                    for (int offset = 0; offset < kOffsets; ++offset) {
                        const size_t n = static_cast<size_t>(length);
                        const size_t pixels = n == 0 ? 0 : (skip + n - 1) / scale + 1;
                        std::vector<CColor> source(pixels);
                        for (size_t i = 0; i < pixels; ++i)
                            source[i] = CColor(static_cast<Uint32>(0x01030507u * (i + 1)));
                        // The first pixel read: the array's first, or its last leftwards (a
                        // row of no pixels reads none).
                        const CColor none[1] = {kGuardWord};
                        const CColor* const s = pixels == 0 ? none
                                                : step == 1 ? source.data()
                                                            : source.data() + pixels - 1;
                        alignas(32) std::array<CColor, kSize> row;
                        for (CColor& pixel : row) pixel = kGuardWord;
                        CColor* const d = row.data() + kGuard + offset;
                        k.rowRepeat(d, s, n, scale, skip, step);
                        for (int i = 0; i < kSize; ++i) {
                            const long long at = i - kGuard - offset;  // the row's column
                            CColor want = kGuardWord;
                            if (at >= 0 && at < length) {
                                const size_t j = (static_cast<size_t>(at) + skip) / scale;
                                want = source[step == 1 ? j : pixels - 1 - j];
                            }
                            ASSERT_EQ(row[i], want) << "scale " << scale << ", skip " << skip
                                                    << ", step " << step << ", length " << length
                                                    << ", offset " << offset << ", element " << i;
                        }
                    }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BlendKernels,
                         ::testing::Values(CBlendLevel::kScalar, CBlendLevel::kSse2,
                                           CBlendLevel::kAvx2),
                         [](const auto& info) { return std::string(LevelName(info.param)); });

// The sink's kernels are the table of the highest level this machine runs.
TEST(BlendKernelChoice, TheBestLevelThatRuns) {
    CBlendLevel best = CBlendLevel::kScalar;
    for (const CBlendLevel level : {CBlendLevel::kSse2, CBlendLevel::kAvx2})
        if (BlendLevelRuns(level)) best = level;
    EXPECT_EQ(&BestBlendKernels(), &BlendKernelsOf(best)) << LevelName(best);
}

}  // namespace
