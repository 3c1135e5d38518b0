#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "canvas.h"
#include "reference_text.h"
#include "sanitizer.h"

namespace {

std::set<Pixel> Keys(const std::map<Pixel, int>& covered) {
    std::set<Pixel> keys;
    for (const auto& entry : covered) keys.insert(entry.first);
    return keys;
}

// What the art of one glyph says: its ink count and the bounding box of its ink.
struct ArtBox {
    int count = 0;
    int left = 8, top = 8, right = -1, bottom = -1;
};

ArtBox BoxOfArt(int glyph) {
    ArtBox box;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (kGlyphArt[glyph][r][c] == '#') {
                ++box.count;
                box.left = std::min(box.left, c);
                box.right = std::max(box.right, c);
                box.top = std::min(box.top, r);
                box.bottom = std::max(box.bottom, r);
            }
    return box;
}

// Every byte a text can hold (1 … 255; 0 ends it) drawn alone at (3, 2): the pixel count and the
// bounding box of what lands on the surface are those of its glyph's art, which is the
// byte's own for 32 … 126 and the replacement glyph for the others, '\n' drawing nothing.
TEST(BuiltInFont, EachByteDrawsItsGlyphsCountAndBox) {
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE("byte " + std::to_string(byte));
        const char text[2] = {static_cast<char>(byte), '\0'};
        Canvas canvas(12, 12);
        canvas.screen.DrawText(3, 2, text, Canvas::kInk);
        const std::set<Pixel> inked = canvas.Inked();
        if (byte == '\n') {
            EXPECT_TRUE(inked.empty());
            continue;
        }
        const ArtBox art = BoxOfArt(byte >= 32 && byte <= 126 ? byte - 32 : 95);
        ASSERT_EQ(static_cast<int>(inked.size()), art.count);
        if (art.count == 0) continue;  // the space
        long long left = 99, top = 99, right = -1, bottom = -1;
        for (const Pixel& p : inked) {
            left = std::min(left, p.first);
            right = std::max(right, p.first);
            top = std::min(top, p.second);
            bottom = std::max(bottom, p.second);
        }
        EXPECT_EQ(left, 3 + art.left);
        EXPECT_EQ(right, 3 + art.right);
        EXPECT_EQ(top, 2 + art.top);
        EXPECT_EQ(bottom, 2 + art.bottom);
        EXPECT_TRUE(canvas.GuardsIntact());
    }
}

// The design the font keeps: every printable glyph but the space has ink, capitals and digits
// stand on the baseline (row 6) and reach row 0, lowercase without ascenders starts at row 2,
// descenders reach row 7, and no two glyphs look alike.
TEST(BuiltInFont, DesignRules) {
    for (int byte = 33; byte <= 126; ++byte) EXPECT_GT(BoxOfArt(byte - 32).count, 0) << byte;
    for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bdfhklt"; *c; ++c) {
        const ArtBox box = BoxOfArt(*c - 32);
        EXPECT_EQ(box.top, 0) << *c;
        EXPECT_EQ(box.bottom, 6) << *c;
    }
    for (const char* c = "acemnorsuvwxz"; *c; ++c) {
        EXPECT_EQ(BoxOfArt(*c - 32).top, 2) << *c;
        EXPECT_EQ(BoxOfArt(*c - 32).bottom, 6) << *c;
    }
    for (const char* c = "gjpqy"; *c; ++c) EXPECT_EQ(BoxOfArt(*c - 32).bottom, 7) << *c;
    for (int a = 0; a < kGlyphCount; ++a)
        for (int b = a + 1; b < kGlyphCount; ++b) {
            bool same = true;
            for (int r = 0; r < 8; ++r)
                same = same && std::string(kGlyphArt[a][r]) == kGlyphArt[b][r];
            EXPECT_FALSE(same) << "glyphs " << a << " and " << b;
        }
}

// Every byte, at scales 1 to 3, in a text with a neighbour on each side and a second line,
// against the reference from the art.
TEST(BuiltInFont, EveryByteAgainstTheReference) {
    for (int scale = 1; scale <= 3; ++scale)
        for (int byte = 1; byte < 256; ++byte) {
            const std::string text =
                std::string("A") + static_cast<char>(byte) + "g\n" + static_cast<char>(byte) + "~";
            Canvas canvas(26 * scale, 18 * scale);
            canvas.screen.DrawText(1, 1, text.c_str(), Canvas::kInk, scale);
            ASSERT_EQ(canvas.Inked(), Keys(ReferenceText(1, 1, text, scale, canvas.screen.width,
                                                         canvas.screen.height)))
                << "byte " << byte << " at scale " << scale;
        }
}

struct MeasureCase {
    const char* name;
    friend void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.name; }
    const char* text;
    int width;   // at scale 1
    int height;  // at scale 1
};

const MeasureCase kMeasured[] = {
    {"OneGlyph", "A", 8, 8},
    {"Word", "Kestrova", 64, 8},
    {"TwoLinesFirstWider", "Hello\nyou", 40, 16},
    {"TwoLinesSecondWider", "Hi\nthere", 40, 16},
    {"TrailingNewlineCountsALine", "gap\n", 24, 16},
    {"LeadingNewline", "\nMM", 16, 16},
    {"OnlyNewlines", "\n\n", 0, 24},
    {"EmptyMiddleLine", "ab\n\nc", 16, 24},
    {"ReplacementGlyphsAreCells", "\x01\x7f\xff", 24, 8},
    {"Utf8CodePointsEachACell", "\xc3\xa9t\xc3\xa9", 24, 8},
    {"MalformedPiecesEachACell", "\xe2\x82x\xed\xa0\x80", 40, 8},
    {"SpacesAreCells", "  ", 16, 8},
};

class TextMeasure : public ::testing::TestWithParam<MeasureCase> {};

// TextWidth and TextHeight give the table's numbers times the scale, and DrawText lights
// only pixels inside that box, the same pixels as the reference.
TEST_P(TextMeasure, BoxHoldsWhatDrawTextLights) {
    const MeasureCase& c = GetParam();
    for (int scale = 1; scale <= 3; ++scale) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const int w = CSurface::TextWidth(c.text, scale);
        const int h = CSurface::TextHeight(c.text, scale);
        EXPECT_EQ(w, c.width * scale);
        EXPECT_EQ(h, c.height * scale);
        if (scale == 1) {
            EXPECT_EQ(CSurface::TextWidth(c.text), w);
            EXPECT_EQ(CSurface::TextHeight(c.text), h);
        }
        constexpr int kX = 5, kY = 3;
        Canvas canvas(w + 10, h + 6);
        canvas.screen.DrawText(kX, kY, c.text, Canvas::kInk, scale);
        const std::set<Pixel> inked = canvas.Inked();
        EXPECT_EQ(inked, Keys(ReferenceText(kX, kY, c.text, scale, canvas.screen.width,
                                            canvas.screen.height)));
        for (const Pixel& p : inked) {
            EXPECT_GE(p.first, kX);
            EXPECT_LT(p.first, kX + w);
            EXPECT_GE(p.second, kY);
            EXPECT_LT(p.second, kY + h);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextMeasure, ::testing::ValuesIn(kMeasured),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextMeasure, NullEmptyAndNoScaleAreZeroAndSaturateAtIntMax) {
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(CSurface::TextWidth(text), 0);
        EXPECT_EQ(CSurface::TextHeight(text), 0);
        EXPECT_EQ(CSurface::TextWidth(text, 3), 0);
        EXPECT_EQ(CSurface::TextHeight(text, 3), 0);
    }
    for (int scale : {0, -1, INT_MIN}) {
        EXPECT_EQ(CSurface::TextWidth("abc", scale), 0);
        EXPECT_EQ(CSurface::TextHeight("abc", scale), 0);
    }
    EXPECT_EQ(CSurface::TextWidth("ab", INT_MAX / 16), INT_MAX / 16 * 16);
    EXPECT_EQ(CSurface::TextWidth("abc", INT_MAX / 16), INT_MAX);
    EXPECT_EQ(CSurface::TextHeight("a\nb\nc", INT_MAX / 16), INT_MAX);
    EXPECT_EQ(CSurface::TextWidth("a", INT_MAX), INT_MAX);
}

TEST(BuiltInFont, NullTextNoScaleAndNoPixelsDrawNothing) {
    Canvas canvas(16, 16);
    canvas.screen.DrawText(0, 0, nullptr, Canvas::kInk);
    canvas.screen.DrawText(0, 0, nullptr, Canvas::kInk, 2);
    canvas.screen.DrawText(0, 0, "", Canvas::kInk);
    for (int scale : {0, -1, INT_MIN}) canvas.screen.DrawText(0, 0, "AB", Canvas::kInk, scale);
    EXPECT_TRUE(canvas.Inked().empty());
    EXPECT_TRUE(canvas.GuardsIntact());
    EXPECT_EQ(canvas.Tally().size(), 0u);

    CSurface none;  // no pixels
    none.width = 16;
    none.height = 16;
    none.DrawText(0, 0, "AB", Canvas::kInk);
}

// The text of the exhaustive runs: glyphs with ink in every column and row, a descender, a
// replacement glyph and a short second line.
const std::string kSample = "Mg\x01\n#W";

// Positions in a window around an 8 × 8 surface, under every clip of the table, at scales
// 1 and 2, in each blend mode: the pixels written are the reference's, each once (kAdd's
// tally), blended as the mode says, and nothing is written outside the surface.
TEST(BuiltInFont, ClipAndBlendAtEveryPositionNearTheSurface) {
    constexpr int kSize = 8;
    const int step = kAddressSanitizer ? 2 : 1;
    for (const ClipCase& clip : kClips)
        for (int scale = 1; scale <= 2; ++scale)
            for (int y = -17 * scale; y <= kSize; y += step)
                for (int x = -3 * 8 * scale - 1; x <= kSize; x += step) {
                    const std::map<Pixel, int> expected =
                        ReferenceText(x, y, kSample, scale, clip, kSize, kSize);
                    for (CBlend mode : {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd}) {
                        Canvas canvas(kSize, kSize);
                        if (clip.set) canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
                        canvas.screen.SetBlend(mode);
                        canvas.screen.DrawText(x, y, kSample.c_str(), TestColor(mode), scale);
                        const std::map<Pixel, int> written = Written(canvas, mode);
                        ASSERT_EQ(written, expected)
                            << clip.name << ", scale " << scale << ", at (" << x << ", " << y
                            << "), blend " << static_cast<int>(mode);
                        ASSERT_TRUE(canvas.GuardsIntact());
                    }
                }
}

struct ExtremeCase {
    const char* name;
    friend void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }
    int x, y;
    const char* text;
    int scale;
};

constexpr int kBig = 1 << 27;  // cells of 2^30 pixels

const ExtremeCase kExtremes[] = {
    {"FarLeftManyCellsIn", -3 * 8 * 4096 + 2, 1, "abcdefgh", 4096},
    {"IntMinHugeScale", INT_MIN, INT_MIN, "M", INT_MAX},
    {"IntMinHugeScaleSecondLine", INT_MIN, INT_MIN, "\nW\n#", INT_MAX},
    {"IntMaxStart", INT_MAX, INT_MAX, "Kestrova\nKestrova", INT_MAX},
    {"PastIntMaxAlongTheLine", 2, 3, "WWWWWWWWWWWW", kBig},
    {"PastIntMaxDownTheLines", 1, -8 * kBig + 1, "A\nB\nC\nD\nE\nF\nG\nH\nI\nJ", kBig},
    {"CellEndsJustBeforeTheSurface", -8 * kBig, 0, "MM", kBig},
    {"LastCellStartsAtIntMax", INT_MAX - 16, 0, "abc", 8},
    {"NegativeFarAboveThenDown", 0, INT_MIN, "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nX", kBig},
    {"ScaleOneAtIntMin", INT_MIN, INT_MIN, "Hello", 1},
};

class TextExtremes : public ::testing::TestWithParam<ExtremeCase> {};

// Positions and scales at the ends of the int range, where cells pass INT_MAX: the reference's
// pixels, each once, nothing else.
TEST_P(TextExtremes, MatchesTheReference) {
    const ExtremeCase& c = GetParam();
    for (const ClipCase& clip : kClips) {
        Canvas canvas(12, 10);
        if (clip.set) canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
        canvas.screen.SetBlend(CBlend::kAdd);
        canvas.screen.DrawText(c.x, c.y, c.text, Canvas::kTally, c.scale);
        EXPECT_EQ(canvas.Tally(), ReferenceText(c.x, c.y, c.text, c.scale, clip, 12, 10))
            << clip.name;
        EXPECT_TRUE(canvas.GuardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, TextExtremes, ::testing::ValuesIn(kExtremes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
