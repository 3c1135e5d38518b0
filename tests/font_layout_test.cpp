// CFont's wrapped and aligned text, and its printf-style Draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <kestrova/text/font.h>
#include "canvas.h"
#include "reference_text.h"
#include "utf8_text.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr CColor kWhite(255, 255, 255, 255);

// Whether any pixel of the canvas was written.
bool AnyDrawn(const Canvas& canvas) {
    const int n = canvas.screen.width * canvas.screen.height;
    return std::any_of(canvas.screen.pixels, canvas.screen.pixels + n,
                       [](CColor c) { return c != Canvas::kBlank; });
}

// Cells of the reference (code points) as UTF-8.
std::string Utf8(const std::vector<long>& cells) {
    return ::Utf8(std::u32string(cells.begin(), cells.end()));
}

class FontLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.Load(kDejaVu, 13)) << font.Error(); }

    int Width(const std::string& line) const {
        int w = 0;
        EXPECT_TRUE(font.Measure(line.c_str(), &w, nullptr));
        return w;
    }

    // The lines of the rules with this font's widths: a line from cell i holds the most cells
    // whose Measure is within the width, one at least.
    std::vector<std::vector<long>> Lines(const std::string& text, int width) const {
        if (text.empty()) return {};
        return ReferenceParagraphs(
            ReferenceCells(text), [&](const std::vector<long>& cells, long long i) -> long long {
                if (width <= 0) return 0;
                long long k = 1;
                while (i + k < static_cast<long long>(cells.size()) &&
                       Width(Utf8(std::vector<long>(cells.begin() + i,
                                                    cells.begin() + i + k + 1))) <= width)
                    ++k;
                return k;
            });
    }

    CFont font;
};

// At widths from none to wider than the text and in each alignment: the text draws as the
// reference's lines, each drawn alone by the one-line Draw at its offset and Height() below
// the one before; Measure gives the box those lines cover, and nothing is drawn outside it.
TEST_F(FontLayoutTest, DrawsTheReferencesLinesInTheMeasuredBox) {
    const std::string texts[] = {"The quick brown fox jumps over the lazy dog",
                                 "  two  spaces\n\nthen Ångström  ", "Wwwwwwwwwwwwwwww i"};
    for (const std::string& text : texts)
        for (int width : {0, -3, 1, 30, 57, 90, 160, 400})
            for (CAlign align : {CAlign::kLeft, CAlign::kCentre, CAlign::kRight}) {
                SCOPED_TRACE(text + ", width " + std::to_string(width) + ", align " +
                             std::to_string(static_cast<int>(align)));
                const auto lines = Lines(text, width);
                long long widest = 0, bottom = 0;
                for (size_t i = 0; i < lines.size(); ++i) {
                    widest = std::max<long long>(widest, Width(Utf8(lines[i])));
                    const int h = lines[i].empty() ? font.Height() : [&] {
                        int lh = 0;
                        font.Measure(Utf8(lines[i]).c_str(), nullptr, &lh);
                        return lh;
                    }();
                    bottom =
                        std::max<long long>(bottom, static_cast<long long>(i) * font.Height() + h);
                }
                const long long area = width > 0 ? width : widest;
                constexpr int kX = 30, kY = 4, kW = 480, kH = 140;
                Canvas expected(kW, kH);
                for (size_t i = 0; i < lines.size(); ++i) {
                    const std::string line = Utf8(lines[i]);
                    ASSERT_TRUE(
                        font.Draw(expected.screen,
                                  kX + static_cast<int>(ReferenceOffset(align, area, Width(line))),
                                  kY + static_cast<int>(i) * font.Height(), line.c_str(), kWhite));
                }
                Canvas canvas(kW, kH);
                ASSERT_TRUE(font.Draw(canvas.screen, kX, kY, width, align, text.c_str(), kWhite));
                EXPECT_TRUE(AnyDrawn(canvas));
                EXPECT_TRUE(canvas.screen.pixels != nullptr &&
                            std::equal(canvas.screen.pixels, canvas.screen.pixels + kW * kH,
                                       expected.screen.pixels));
                CRect box{1, 1, 1, 1};
                ASSERT_TRUE(font.Measure(width, align, text.c_str(), &box));
                EXPECT_EQ(box, (CRect{static_cast<int>(ReferenceOffset(align, area, widest)), 0,
                                      static_cast<int>(widest), static_cast<int>(bottom)}));
                const CRect placed{box.x + kX, box.y + kY, box.w, box.h};
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        if (canvas.screen.pixels[y * kW + x] != Canvas::kBlank) {
                            ASSERT_TRUE(placed.Contains(x, y)) << x << ", " << y;
                        }
                EXPECT_TRUE(canvas.GuardsIntact());
            }
}

// Far positions and widths: lines past the int range are left out, nothing lands outside.
TEST_F(FontLayoutTest, ExtremePositionsAndWidths) {
    for (int x : {INT_MIN, -100000, INT_MAX - 5, INT_MAX})
        for (int y : {INT_MIN, INT_MAX - 20, INT_MAX})
            for (int width : {INT_MIN, 1, INT_MAX})
                for (CAlign align : {CAlign::kCentre, CAlign::kRight}) {
                    Canvas canvas(20, 20);
                    EXPECT_TRUE(font.Draw(canvas.screen, x, y, width, align, "a b\nc", kWhite));
                    EXPECT_FALSE(AnyDrawn(canvas));
                    EXPECT_TRUE(canvas.GuardsIntact());
                }
    // Flush right in the widest area, ending on the surface.
    Canvas canvas(30, 20), expected(30, 20);
    ASSERT_TRUE(font.Draw(canvas.screen, 15 - INT_MAX, 0, INT_MAX, CAlign::kRight, "ab", kWhite));
    ASSERT_TRUE(font.Draw(expected.screen, 15 - Width("ab"), 0, "ab", kWhite));
    EXPECT_TRUE(AnyDrawn(canvas));
    EXPECT_TRUE(
        std::equal(canvas.screen.pixels, canvas.screen.pixels + 600, expected.screen.pixels));
    CRect box{};
    ASSERT_TRUE(font.Measure(INT_MAX, CAlign::kRight, "ab", &box));
    EXPECT_EQ(box.x, INT_MAX - Width("ab"));
    ASSERT_TRUE(font.Measure(5, CAlign::kLeft, "", &box));
    EXPECT_EQ(box, (CRect{0, 0, 0, 0}));
    ASSERT_TRUE(font.Measure(5, CAlign::kLeft, nullptr, &box));
    EXPECT_EQ(box, (CRect{0, 0, 0, 0}));
}

// printf-style Draw: what printf makes drawn as one line, however long; a null format draws
// nothing.
TEST_F(FontLayoutTest, FormattedDrawsWhatPrintfMakes) {
    Canvas canvas(300, 30), expected(300, 30);
    ASSERT_TRUE(font.Draw(canvas.screen, 2, 3, kWhite, "%s %d%% %.2f", "load", 97, 0.125));
    ASSERT_TRUE(font.Draw(expected.screen, 2, 3, "load 97% 0.12", kWhite));
    EXPECT_TRUE(
        std::equal(canvas.screen.pixels, canvas.screen.pixels + 300 * 30, expected.screen.pixels));

    // Past a kilobyte: the far end of the line is measured and drawn too.
    const std::string longText = std::string(1500, 'i') + "W";
    Canvas right(40, 30), rightExpected(40, 30);
    const int w = Width(longText);
    ASSERT_TRUE(font.Draw(right.screen, 40 - w, 0, kWhite, "%s", longText.c_str()));
    ASSERT_TRUE(font.Draw(rightExpected.screen, 40 - w, 0, longText.c_str(), kWhite));
    EXPECT_TRUE(AnyDrawn(right));
    EXPECT_TRUE(std::equal(right.screen.pixels, right.screen.pixels + 40 * 30,
                           rightExpected.screen.pixels));

    Canvas none(20, 20);
    EXPECT_TRUE(font.Draw(none.screen, 0, 0, kWhite, nullptr));
    EXPECT_FALSE(AnyDrawn(none));
}

TEST(FontLayout, WithoutAFontNothingIsDrawnOrMeasured) {
    CFont font;
    Canvas canvas(10, 10);
    CRect box{1, 2, 3, 4};
    EXPECT_FALSE(font.Measure(10, CAlign::kLeft, "ab", &box));
    EXPECT_EQ(box, (CRect{0, 0, 0, 0}));
    EXPECT_FALSE(font.Draw(canvas.screen, 0, 0, 10, CAlign::kCentre, "ab", CColor(255, 0, 0, 255)));
    EXPECT_FALSE(font.Draw(canvas.screen, 0, 0, CColor(255, 0, 0, 255), "%d", 1));
    EXPECT_STREQ(font.Error(), "no font loaded");
    EXPECT_FALSE(AnyDrawn(canvas));
}

}  // namespace
