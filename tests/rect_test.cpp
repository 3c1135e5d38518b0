#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "null_pixels.h"
#include "reference_rect.h"
#include "shape_check.h"

namespace {

// Every rectangle with its corner in −3 … 10 and its size in −1 … 13 on an 8 × 8 surface: all
// the ways a rectangle can lie across, inside, around and beside it, empty ones included; then
// every combination of extreme values, where x + w and y + h overflow an int.
constexpr int kLow = -3, kHigh = 10, kSizeLow = -1, kSizeHigh = 13;
constexpr int kExtremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, 7, 8, INT_MAX - 1, INT_MAX};

template <typename Visit>
void ForEveryRect(Visit visit) {
    for (int y = kLow; y <= kHigh; ++y)
        for (int x = kLow; x <= kHigh; ++x)
            for (int h = kSizeLow; h <= kSizeHigh; ++h)
                for (int w = kSizeLow; w <= kSizeHigh; ++w) visit(x, y, w, h);
    for (int y : kExtremes)
        for (int x : kExtremes)
            for (int h : kExtremes)
                for (int w : kExtremes) visit(x, y, w, h);
}

std::string Named(const char* op, int x, int y, int w, int h) {
    return std::string(op) + "(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(w) + ", " + std::to_string(h) + ")";
}

class RectUnderClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(RectUnderClip, FillWritesItsAreaInsideTheClipOnce) {
    ShapeCheck check(8, 8);
    ForEveryRect([&](int x, int y, int w, int h) {
        check.Expect([&](int px, int py) { return InRect(px, py, x, y, w, h); });
        const std::string diff =
            check.Compare(GetParam(), [&](CSurface& s, CColor c) { s.FillRect(x, y, w, h, c); });
        ASSERT_EQ(diff, "") << Named("FillRect", x, y, w, h);
    });
}

TEST_P(RectUnderClip, OutlineWritesItsBorderInsideTheClipOnce) {
    ShapeCheck check(8, 8);
    ForEveryRect([&](int x, int y, int w, int h) {
        check.Expect([&](int px, int py) { return OnRectBorder(px, py, x, y, w, h); });
        const std::string diff =
            check.Compare(GetParam(), [&](CSurface& s, CColor c) { s.DrawRect(x, y, w, h, c); });
        ASSERT_EQ(diff, "") << Named("DrawRect", x, y, w, h);
    });
}

INSTANTIATE_TEST_SUITE_P(Clips, RectUnderClip, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

// Surfaces of one row or one column make whole-row spans of every length: the rectangle's rows
// are contiguous there.
TEST(RectShapes, ThinSurfacesAgreeWithTheReference) {
    for (const auto& [width, height] : {std::pair{1, 9}, std::pair{9, 1}, std::pair{1, 1}}) {
        ShapeCheck check(width, height);
        for (int y = -2; y <= height + 1; ++y)
            for (int x = -2; x <= width + 1; ++x)
                for (int h = 0; h <= height + 3; ++h)
                    for (int w = 0; w <= width + 3; ++w) {
                        check.Expect([&](int px, int py) { return InRect(px, py, x, y, w, h); });
                        ASSERT_EQ(
                            check.Compare(kClips[0], [&](CSurface& s,
                                                         CColor c) { s.FillRect(x, y, w, h, c); }),
                            "")
                            << Named("FillRect", x, y, w, h) << " on " << width << " x " << height;
                        check.Expect(
                            [&](int px, int py) { return OnRectBorder(px, py, x, y, w, h); });
                        ASSERT_EQ(
                            check.Compare(kClips[0], [&](CSurface& s,
                                                         CColor c) { s.DrawRect(x, y, w, h, c); }),
                            "")
                            << Named("DrawRect", x, y, w, h) << " on " << width << " x " << height;
                    }
    }
}

// One row of every length up to past the long-fill threshold of the span writer, at every
// offset from a 16-byte boundary, stored and blended: exactly its span, nothing around it.
TEST(RectShapes, RowsOfEveryLengthAtEveryAlignment) {
    constexpr int kLongest = 1100;
    for (CBlend mode : {CBlend::kReplace, CBlend::kAlpha}) {
        const CColor color = mode == CBlend::kReplace ? Canvas::kInk : ShapeCheck::kGlass;
        const CColor want = Blend(mode, color, Canvas::kBlank);
        Canvas canvas(kLongest + 8, 1);
        canvas.screen.SetBlend(mode);
        for (int offset = 0; offset < 8; ++offset)
            for (int length = 0; length <= kLongest; ++length) {
                std::fill(canvas.store.begin(), canvas.store.end(), Canvas::kBlank);
                canvas.screen.FillRect(offset, 0, length, 1, color);
                for (int x = 0; x < canvas.screen.width; ++x)
                    ASSERT_EQ(canvas.screen.pixels[x],
                              x >= offset && x < offset + length ? want : Canvas::kBlank)
                        << Named("FillRect", offset, 0, length, 1) << ", mode "
                        << static_cast<int>(mode) << ", pixel " << x;
                ASSERT_TRUE(canvas.GuardsIntact()) << Named("FillRect", offset, 0, length, 1);
            }
    }
}

// With a null pixel array nothing is written, under every mode: the rectangles' first row
// starts at the pixel whose index, taken from the null pointer, would be the buffer's.
TEST(RectShapes, DrawNothingWithoutAPixelArray) {
    for (const CBlend mode : {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd}) {
        NullPixels target;
        const int x = target.x, y = target.y;
        target.surface.SetBlend(mode);
        const CColor ink{200, 100, 50, 128};
        target.surface.FillRect(x, y, NullPixels::kRun, 1, ink);
        target.surface.DrawRect(x, y, NullPixels::kRun, 1, ink);
        target.surface.FillRect(x + 3, y, 1, 1, ink);
        EXPECT_TRUE(target.Untouched()) << "mode " << static_cast<int>(mode);
    }
    // A screen in renderer mode has no pixel array either; that it touches no memory shows only
    // under AddressSanitizer (scripts/sanitize.sh), as a fault here.
    CScreen screen;
    screen.width = 16;
    screen.height = 12;
    screen.FillRect(0, 0, 16, 12, Canvas::kInk);
    screen.DrawRect(0, 0, 16, 12, Canvas::kInk);
}

}  // namespace
