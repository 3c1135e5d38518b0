#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/span.h"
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
static_assert([] {
    int sum = 0;
    for (int piece : kPieces) sum += piece;
    return sum == 256;
}(), "the pieces cover a row");

class BlendModes : public ::testing::TestWithParam<CBlend> {};

// Every (s, d, a) for every channel, through the three ways a pixel is blended: one pixel at a
// time (SetPixel), spans of many lengths at every offset from a 16-byte boundary (FillRect of
// one row), and the portable span writer.
TEST_P(BlendModes, EveryTripleFollowsTheRuleOnEveryPath) {
    const CBlend mode = GetParam();
    constexpr int kOffsets = 4;
    Canvas pixels(256 + kOffsets, 1), spans(256 + kOffsets, 1);
    pixels.screen.SetBlend(mode);
    spans.screen.SetBlend(mode);
    std::vector<CColor> portable(256);
    long long wrong[3] = {0, 0, 0};
    std::string first;
    for (int a = 0; a < 256; ++a)
        for (int s = 0; s < 256; ++s) {
            const int offset = (a + s) % kOffsets;
            for (int i = 0; i < 256; ++i)
                pixels.screen.pixels[offset + i] = spans.screen.pixels[offset + i] = portable[i] =
                    Destination(i);
            const CColor c = Source(s, a);
            for (int i = 0; i < 256; ++i) pixels.screen.SetPixel(offset + i, 0, c);
            for (int k = 0, x = 0; x < 256; ++k) {
                const int piece = kPieces[(k + a + s) % kPieceCount];
                spans.screen.FillRect(offset + x, 0, piece, 1, c);
                x += piece;
            }
            const CInk ink = InkOf(mode, c);  // a = 0 and a = 255 need no blending
            if (ink == CInk::kAlpha || ink == CInk::kAdd)
                BlendSpanPortable(portable.data(), portable.size(), c, ink);
            else
                WriteSpan(portable.data(), portable.size(), c, ink);
            const CColor* results[3] = {pixels.screen.pixels + offset, spans.screen.pixels + offset,
                                        portable.data()};
            for (int i = 0; i < 256; ++i) {
                const CColor want = Expected(mode, s, a, i);
                for (int path = 0; path < 3; ++path) {
                    if (results[path][i] == want) continue;
                    if (wrong[0] + wrong[1] + wrong[2] == 0)
                        first = "path " + std::to_string(path) + ", s " + std::to_string(s) +
                                ", a " + std::to_string(a) + ", pixel " + std::to_string(i);
                    ++wrong[path];
                }
            }
        }
    EXPECT_EQ(wrong[0], 0) << "one pixel at a time; first: " << first;
    EXPECT_EQ(wrong[1], 0) << "spans; first: " << first;
    EXPECT_EQ(wrong[2], 0) << "portable spans; first: " << first;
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

}  // namespace
