#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include <kestrova/raster/surface.h>

#include "clips.h"
#include "guarded_board.h"
#include "null_pixels.h"
#include "reference_blit.h"
#include "sanitizer.h"

namespace {

constexpr int kW = 4, kH = 3;    // the source
constexpr int kDW = 7, kDH = 6;  // the destination
constexpr CColor kKey{0xFF00FF00u};
constexpr CColor kTint{200, 128, 255, 180};
// Under the sanitizers the widest loops take every other destination position.
constexpr int kStep = kAddressSanitizer ? 2 : 1;

// A source whose pixels hold the key at two places.
Board Source() {
    Board source(kW, kH, 0);
    source.surface.pixels[1] = kKey;
    source.surface.pixels[kW + 2] = kKey;
    return source;
}

std::string Describe(const CBlit& o, int x, int y, const ClipCase& clip) {
    std::ostringstream text;
    text << "Blit at (" << x << ", " << y << ") of rect (" << o.sx << ", " << o.sy << ", " << o.sw
         << ", " << o.sh << ") blend " << static_cast<int>(o.blend) << " keyed " << o.keyed
         << " tint " << std::hex << o.tint.Word() << std::dec << " scale " << o.scale << " flip "
         << o.flipX << o.flipY << " clip " << clip.name;
    return text.str();
}

// Blits source onto a fresh destination (dw × dh, kDW × kDH unless given) and compares every
// pixel and the guards with the reference; returns what went wrong, or "" when nothing did.
std::string Check(const Board& source, const CBlit& o, int x, int y, const ClipCase& clip,
                  int dw = kDW, int dh = kDH) {
    const int w = source.surface.width, h = source.surface.height;
    const auto before = source.Pixels();
    Board dest(dw, dh, 5);
    if (clip.set) dest.surface.SetClip(clip.x, clip.y, clip.w, clip.h);
    const auto expected = reference_blit::Blit(
        before, w, h, dest.Pixels(), dw, dh, x, y, o,
        [&clip, dw, dh](int dx, int dy) { return InClip(clip, dx, dy, dw, dh); });
    dest.surface.Blit(source.surface, x, y, o);
    const std::string difference = FirstDifference(dest.Pixels(), expected, dw);
    if (!difference.empty()) return Describe(o, x, y, clip) + ": " + difference;
    if (!dest.GuardsIntact()) return Describe(o, x, y, clip) + ": wrote outside the surface";
    if (source.Pixels() != before) return Describe(o, x, y, clip) + ": changed the source";
    return "";
}

const ClipCase kNoClip = kClips[0];

// The ways a blit puts its pixels down: a copy, a keyed copy, per-pixel alpha and add.
enum class BlitMode { kOpaque, kKey, kAlpha, kAdd };
constexpr BlitMode kModes[] = {BlitMode::kOpaque, BlitMode::kKey, BlitMode::kAlpha, BlitMode::kAdd};

CBlit WithMode(BlitMode mode) {
    switch (mode) {
        case BlitMode::kKey: return CBlit().Key(kKey);
        case BlitMode::kAlpha: return CBlit().Alpha();
        case BlitMode::kAdd: return CBlit().Add();
        case BlitMode::kOpaque: break;
    }
    return CBlit();
}

class BlitModes : public ::testing::TestWithParam<BlitMode> {};

// Every source rectangle from two pixels before the source to beyond it, of every size from
// negative to larger than the source, at every position from wholly left of and above the
// destination to wholly right of and below it.
TEST_P(BlitModes, EveryRectangleAtEveryPosition) {
    const Board source = Source();
    for (int sx = -2; sx <= kW + 1; ++sx)
        for (int sw = -1; sw <= kW + 3; ++sw)
            for (int sy = -2; sy <= kH + 1; ++sy)
                for (int sh = -1; sh <= kH + 3; ++sh)
                    for (int x = -kW - 1; x <= kDW + 1; x += kStep)
                        for (int y = -kH - 1; y <= kDH + 1; ++y) {
                            const CBlit o = WithMode(GetParam()).Rect(sx, sy, sw, sh);
                            const std::string fault = Check(source, o, x, y, kNoClip);
                            ASSERT_EQ(fault, "");
                        }
}

// Scale 1 to 3, both flips and a tint, for rectangles at and across the source's edges.
TEST_P(BlitModes, ScaledFlippedAndTinted) {
    const Board source = Source();
    for (int scale = 1; scale <= 3; ++scale)
        for (int flips = 0; flips < 4; ++flips)
            for (const CColor tint : {CColor(0xFFFFFFFFu), kTint})
                for (int sx = -1; sx <= kW; ++sx)
                    for (const int sw : {1, 2, 3, kW + 1})
                        for (int sy = -1; sy <= kH; ++sy)
                            for (const int sh : {1, 2, kH + 1})
                                for (int x = -3 * kW + 1; x <= kDW; x += kStep)
                                    for (int y = -2 * kH; y <= kDH; ++y) {
                                        const CBlit o = WithMode(GetParam())
                                                            .Rect(sx, sy, sw, sh)
                                                            .Scale(scale)
                                                            .FlipX(flips & 1)
                                                            .FlipY(flips & 2)
                                                            .Tint(tint);
                                        ASSERT_EQ(Check(source, o, x, y, kNoClip), "");
                                    }
}

// Under every clip of the table, scaled and flipped, whole and partial rectangles.
TEST_P(BlitModes, InsideEveryClip) {
    const Board source = Source();
    const CBlit rects[] = {CBlit(), CBlit().Rect(1, 0, 2, 3), CBlit().Rect(-1, 1, 3, 5)};
    for (const ClipCase& clip : kClips)
        for (const CBlit& rect : rects)
            for (int scale = 1; scale <= 2; ++scale)
                for (int flips = 0; flips < 4; ++flips)
                    for (int x = -5; x <= kDW; ++x)
                        for (int y = -4; y <= kDH; ++y) {
                            CBlit o =
                                WithMode(GetParam()).Scale(scale).FlipX(flips & 1).FlipY(flips & 2);
                            o = o.Rect(rect.sx, rect.sy, rect.sw, rect.sh);
                            ASSERT_EQ(Check(source, o, x, y, clip), "");
                        }
}

// Positions, rectangles and scales at the ends of the int range: nothing overflows, and the
// pixels are the rule's.
TEST_P(BlitModes, IntExtremes) {
    const Board source = Source();
    const int far[] = {INT_MIN, INT_MIN + 1, -1000000, -kW * 2, 0, 3, INT_MAX - 5, INT_MAX};
    const int scales[] = {1, 2, 1000, INT_MAX / 2, INT_MAX};
    const CBlit rects[] = {CBlit(),
                           CBlit().Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
                           CBlit().Rect(INT_MIN + 2, -1, INT_MAX, INT_MAX),
                           CBlit().Rect(-2, INT_MIN, INT_MAX, INT_MAX),
                           CBlit().Rect(1, 1, INT_MAX, INT_MAX),
                           CBlit().Rect(INT_MAX, INT_MAX, INT_MAX, INT_MAX),
                           CBlit().Rect(-INT_MAX, 0, INT_MAX, 2)};
    for (const CBlit& rect : rects)
        for (const int scale : scales)
            for (const int x : far)
                for (const int y : far)
                    for (int flips = 0; flips < 4; ++flips) {
                        CBlit o =
                            WithMode(GetParam()).Scale(scale).FlipX(flips & 1).FlipY(flips & 2);
                        o = o.Rect(rect.sx, rect.sy, rect.sw, rect.sh);
                        ASSERT_EQ(Check(source, o, x, y, kNoClip), "");
                        ASSERT_EQ(Check(source, o, x, y, kClips[2]), "");
                    }
}

// A source row wide enough for the vector paths of the widening, the key at every fifth pixel.
Board WideSource(int width, int height) {
    Board source(width, height, 6);
    for (int i = 2; i < width * height; i += 5) source.surface.pixels[i] = kKey;
    return source;
}

// Scales 1 to 13 (the widening's whole vectors, their remainders and single runs), both flips,
// a tint, on rows wide enough for the vector paths: placed at every offset left of the surface's
// edge and of a clip's, and so ending at every offset before the right edges, the first and last
// rows and columns partial pixels of the source.
TEST_P(BlitModes, WideRowsAtEveryScale) {
    constexpr int kWide = 21, kTall = 3, kDestW = 72, kDestH = 7;
    const Board source = WideSource(kWide, kTall);
    const ClipCase clips[] = {kNoClip, {"Band", true, 1, 1, kDestW - 3, kDestH - 3}};
    const CBlit rects[] = {CBlit(), CBlit().Rect(3, 1, 15, 2)};
    for (const int scale : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13})
        for (int flips = 0; flips < 4; ++flips)
            for (const CColor tint : {CColor(0xFFFFFFFFu), kTint})
                for (const CBlit& rect : rects)
                    for (const ClipCase& clip : clips)
                        for (int x = -2 * scale - 1; x <= 3; x += kStep)
                            for (const int y : {-scale, -1, 0, 2}) {
                                const CBlit o = WithMode(GetParam())
                                                    .Rect(rect.sx, rect.sy, rect.sw, rect.sh)
                                                    .Scale(scale)
                                                    .FlipX(flips & 1)
                                                    .FlipY(flips & 2)
                                                    .Tint(tint);
                                ASSERT_EQ(Check(source, o, x, y, clip, kDestW, kDestH), "");
                            }
}

// Rows longer than the pieces the sink widens a row in (256 pixels), a piece starting inside a
// source pixel's run.
TEST_P(BlitModes, RowsLongerThanAPiece) {
    constexpr int kWide = 110, kDestW = 340, kDestH = 4;
    const Board source = WideSource(kWide, 2);
    for (const int scale : {1, 3})
        for (int flips = 0; flips < 4; ++flips)
            for (const CColor tint : {CColor(0xFFFFFFFFu), kTint})
                for (const int x : {-2, -1, 0, 1}) {
                    const CBlit o = WithMode(GetParam())
                                        .Scale(scale)
                                        .FlipX(flips & 1)
                                        .FlipY(flips & 2)
                                        .Tint(tint);
                    ASSERT_EQ(Check(source, o, x, 0, kNoClip, kDestW, kDestH), "");
                }
}

std::string ModeName(const ::testing::TestParamInfo<BlitMode>& info) {
    static const char* const kNames[] = {"Opaque", "Key", "Alpha", "Add"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Blit, BlitModes, ::testing::ValuesIn(kModes), ModeName);

// A blit of a surface onto itself, overlapping in every direction, gives what a blit of a copy
// taken before it gives.
TEST(Blit, OntoItselfAsFromACopy) {
    constexpr int kSize = 6;
    for (const BlitMode mode : kModes)
        for (int scale = 1; scale <= 3; ++scale)
            for (int flips = 0; flips < 4; ++flips)
                for (int sx = -1; sx <= 3; ++sx)
                    for (int sy = -1; sy <= 3; ++sy)
                        for (int x = -3; x <= kSize; ++x)
                            for (int y = -3; y <= kSize; ++y) {
                                Board self(kSize, kSize, 1);
                                self.surface.SetClip(0, 1, kSize, kSize - 2);
                                self.surface.pixels[7] = kKey;
                                const auto before = self.Pixels();
                                const CBlit o = WithMode(mode)
                                                    .Rect(sx, sy, 4, 3)
                                                    .Scale(scale)
                                                    .FlipX(flips & 1)
                                                    .FlipY(flips & 2);
                                const auto expected = reference_blit::Blit(
                                    before, kSize, kSize, before, kSize, kSize, x, y, o,
                                    [](int, int dy) { return dy >= 1 && dy < kSize - 1; });
                                self.surface.Blit(self.surface, x, y, o);
                                ASSERT_EQ(self.Pixels(), expected)
                                    << Describe(o, x, y, kNoClip) << " onto itself";
                                ASSERT_TRUE(self.GuardsIntact());
                            }
}

// Two surfaces over parts of one array, with different widths: the source is read as it was
// before the blit wrote anything.
TEST(Blit, FromASurfaceSharingTheArray) {
    for (int offset = 0; offset <= 12; ++offset)
        for (int x = -2; x <= 4; ++x)
            for (int y = -2; y <= 4; ++y) {
                Board whole(8, 6, 2);
                CSurface view;
                view.width = 5;
                view.height = 4;
                view.pixels = whole.surface.pixels + offset;
                const auto before = whole.Pixels();
                const std::vector<CColor> viewBefore(before.begin() + offset,
                                                     before.begin() + offset + 20);
                const CBlit o = CBlit().Alpha().FlipX();
                const auto expected = reference_blit::Blit(viewBefore, 5, 4, before, 8, 6, x, y, o,
                                                           [](int, int) { return true; });
                whole.surface.Blit(view, x, y, o);
                ASSERT_EQ(whole.Pixels(), expected)
                    << "offset " << offset << " at " << x << ", " << y;
                ASSERT_TRUE(whole.GuardsIntact());
            }
}

// Wide rows go through the vector paths of the row writers; a row of every length from 1 to 40
// at every alignment against the rule.
TEST(Blit, LongRowsOfEveryLength) {
    constexpr int kWide = 48;
    Board source(kWide, 2, 3);
    for (int i = 0; i < kWide * 2; i += 5) source.surface.pixels[i] = kKey;
    for (const BlitMode mode : kModes)
        for (int sx = 0; sx < 8; ++sx)
            for (int length = 1; length <= 40; ++length)
                for (int x = -2; x < 6; ++x) {
                    Board dest(kWide, 2, 4);
                    const CBlit o = WithMode(mode).Rect(sx, 0, length, 2);
                    const auto expected =
                        reference_blit::Blit(source.Pixels(), kWide, 2, dest.Pixels(), kWide, 2, x,
                                             0, o, [](int, int) { return true; });
                    dest.surface.Blit(source.surface, x, 0, o);
                    ASSERT_EQ(dest.Pixels(), expected) << Describe(o, x, 0, kNoClip);
                    ASSERT_TRUE(dest.GuardsIntact());
                }
}

// The destination's blend mode does not change a blit; no pixels on either side, or a scale
// below 1, draws nothing.
TEST(Blit, OwnModeAndNothingToDraw) {
    const Board source = Source();
    for (const CBlend blend : {CBlend::kAlpha, CBlend::kAdd}) {
        Board dest(kDW, kDH, 5);
        dest.surface.SetBlend(blend);
        const auto expected = reference_blit::Blit(source.Pixels(), kW, kH, dest.Pixels(), kDW, kDH,
                                                   1, 1, CBlit(), [](int, int) { return true; });
        dest.surface.Blit(source.surface, 1, 1);
        EXPECT_EQ(dest.Pixels(), expected);
    }
    Board dest(kDW, kDH, 5);
    const auto before = dest.Pixels();
    for (const int scale : {0, -1, INT_MIN})
        dest.surface.Blit(source.surface, 0, 0, CBlit().Scale(scale));
    CSurface empty;
    dest.surface.Blit(empty, 0, 0);
    CSurface noPixels = source.surface;
    noPixels.pixels = nullptr;
    dest.surface.Blit(noPixels, 0, 0);
    EXPECT_EQ(dest.Pixels(), before);
    // No pixels to write: the row that a write through the null pointer would put into the
    // buffer stays as it was, in every mode.
    for (const BlitMode mode : kModes) {
        NullPixels nowhere;
        nowhere.surface.Blit(source.surface, nowhere.x, nowhere.y,
                             WithMode(mode).Rect(0, 0, kW, 1));
        EXPECT_TRUE(nowhere.Untouched()) << ModeName({mode, 0});
    }
}

}  // namespace
