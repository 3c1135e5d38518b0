// The built-in font's UTF-8, its Latin-1 glyphs, wrapping, alignment and printf-style text.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "canvas.h"
#include "reference_text.h"
#include "sanitizer.h"
#include "text/utf8.h"
#include "utf8_text.h"

namespace {

// What DrawText lights for text on a blank canvas of w × h, at (x, y).
std::set<Pixel> Drawn(const std::string& text, int w, int h, int x = 0, int y = 0) {
    Canvas canvas(w, h);
    canvas.screen.DrawText(x, y, text.c_str(), Canvas::kInk);
    return canvas.Inked();
}

// The UTF-8 encoding of a code point.
std::string Utf8(long cp) { return ::Utf8(std::u32string(1, static_cast<char32_t>(cp))); }

constexpr long kBox = -1;  // a malformed piece

struct Utf8Case {
    const char* name;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
    const char* bytes;
    std::vector<long> cells;  // code points, kBox for a malformed piece
};

const Utf8Case kUtf8[] = {
    {"Ascii", "Ab", {'A', 'b'}},
    {"TwoBytes", "\xC3\xA9", {0xE9}},
    {"NoBreakSpace", "\xC2\xA0", {0xA0}},
    {"ThreeBytes", "\xE2\x82\xAC", {0x20AC}},
    {"FourBytes", "\xF0\x9F\x98\x80", {0x1F600}},
    {"LargestCodePoint", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    {"C1Control", "\xC2\x80", {0x80}},
    {"CutThreeBeforeAscii",
     "\xE2\x82"
     "A",
     {kBox, 'A'}},
    {"CutThreeAtTheEnd", "\xE2\x82", {kBox}},
    {"CutFourBeforeAscii",
     "\xF0\x9F\x98"
     "A",
     {kBox, 'A'}},
    {"CutTwoBeforeAscii",
     "\xC2"
     "A",
     {kBox, 'A'}},
    {"StrayContinuations", "\x80\xBF", {kBox, kBox}},
    {"OverlongTwo", "\xC0\xAF", {kBox, kBox}},
    {"OverlongThree", "\xE0\x80\xAF", {kBox, kBox, kBox}},
    {"OverlongFour", "\xF0\x80\x80\x80", {kBox, kBox, kBox, kBox}},
    {"Surrogate", "\xED\xA0\x80", {kBox, kBox, kBox}},
    {"AboveTheLargest", "\xF4\x90\x80\x80", {kBox, kBox, kBox, kBox}},
    {"NeverALead", "\xF5\x80\xFF", {kBox, kBox, kBox}},
    {"LeadAfterCutLead", "\xE2\xC3\xA9", {kBox, 0xE9}},
    // Unicode's own example of maximal subparts: a, F1 80 80, E1 80, C2, b, 80, c, 80, BF, d.
    {"UnicodesExample",
     "a\xF1\x80\x80\xE1\x80\xC2"
     "b\x80"
     "c\x80\xBF"
     "d",
     {'a', kBox, kBox, kBox, 'b', kBox, 'c', kBox, kBox, 'd'}},
};

class BuiltInUtf8 : public ::testing::TestWithParam<Utf8Case> {};

// The decoder's pieces, the reference's cells and what DrawText draws all follow the table: the
// text draws as its cells written out well-formed, a box (U+0001's) for each malformed piece.
TEST_P(BuiltInUtf8, OneCellPerCodePointOrMaximalSubpart) {
    const Utf8Case& c = GetParam();
    std::string written;
    for (long cell : c.cells) written += cell == kBox ? std::string("\x01") : Utf8(cell);
    std::vector<long> decoded;
    for (const auto* p = reinterpret_cast<const unsigned char*>(c.bytes); *p;) {
        const CUtf8Piece piece = DecodeUtf8(p);
        decoded.push_back(piece.wellFormed ? static_cast<long>(piece.codePoint) : kBox);
        p += piece.length;
    }
    EXPECT_EQ(decoded, c.cells);
    EXPECT_EQ(ReferenceCells(c.bytes), c.cells);
    const int cells = static_cast<int>(c.cells.size());
    EXPECT_EQ(CSurface::TextWidth(c.bytes), 8 * cells);
    EXPECT_EQ(Drawn(c.bytes, 8 * cells + 2, 10, 1, 1), Drawn(written, 8 * cells + 2, 10, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Texts, BuiltInUtf8, ::testing::ValuesIn(kUtf8),
                         [](const auto& info) { return std::string(info.param.name); });

// SDL_ttf's reading of the same bytes, which the TrueType layout follows, still takes a
// malformed piece apart byte by byte.
TEST(BuiltInUtf8, TheTrueTypeReadingGivesOneReplacementPerBadByte) {
    const auto* text = reinterpret_cast<const unsigned char*>(
        "\xE2\x82"
        "A\xED\xA0\xC3\xA9");
    std::vector<Uint32> read;
    for (const unsigned char* p = text; *p;) {
        Uint32 cp = 0;
        p = NextCodePoint(p, &cp);
        read.push_back(cp);
    }
    EXPECT_EQ(read, (std::vector<Uint32>{0xFFFD, 0xFFFD, 'A', 0xFFFD, 0xFFFD, 0xE9}));
}

// Every Latin-1 code point drawn alone: each has ink unlike the box and unlike every other
// glyph, ASCII's included, but the no-break space, drawn as the space, and the soft hyphen,
// drawn as the hyphen.
TEST(BuiltInFont, EveryLatin1GlyphIsItsOwn) {
    std::map<std::set<Pixel>, long> seen;
    for (long cp = 32; cp <= 126; ++cp) seen.emplace(Drawn(Utf8(cp), 8, 8), cp);
    const std::set<Pixel> box = Drawn("\x01", 8, 8);
    for (long cp = 0xA0; cp <= 0xFF; ++cp) {
        SCOPED_TRACE("U+" + std::to_string(cp));
        const std::set<Pixel> drawn = Drawn(Utf8(cp), 8, 8);
        EXPECT_NE(drawn, box);
        if (cp == 0xA0 || cp == 0xAD) {
            EXPECT_EQ(drawn, Drawn(cp == 0xA0 ? " " : "-", 8, 8));
            continue;
        }
        EXPECT_FALSE(drawn.empty());
        const auto [at, fresh] = seen.emplace(drawn, cp);
        EXPECT_TRUE(fresh) << "drawn as U+" << at->second;
    }
}

// The accented letters keep the design's lines: capitals and lowercase reach row 0 with their
// accent and stand on the baseline; Ç, ç, ý and ÿ reach row 7.
TEST(BuiltInFont, Latin1LettersStandOnTheBaseline) {
    for (long cp = 0xC0; cp <= 0xFF; ++cp) {
        if (cp == 0xD7 || cp == 0xF7 || cp == 0xDF || cp == 0xF0 || cp == 0xDE || cp == 0xFE ||
            cp == 0xE6 || cp == 0xF8 || cp == 0xE7)
            continue;  // × ÷ ß ð Þ þ æ ø ç: no accent over them
        long long top = 99, bottom = -1;
        for (const Pixel& p : Drawn(Utf8(cp), 8, 8)) {
            top = std::min(top, p.second);
            bottom = std::max(bottom, p.second);
        }
        const bool descends = cp == 0xC7 || cp == 0xE7 || cp == 0xFD || cp == 0xFF;
        EXPECT_EQ(top, 0) << cp;
        EXPECT_EQ(bottom, descends ? 7 : 6) << cp;
    }
}

struct WrapCase {
    const char* name;
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
    const char* text;
    int width;
    const char* lines;  // the lines as drawn, '\n' between them
};

// At scale 1: cells of 8 pixels, so a width of 32 holds 4.
const WrapCase kWraps[] = {
    {"Fits", "ab cd", 40, "ab cd"},
    {"BreaksAtTheSpace", "ab cd", 32, "ab\ncd"},
    {"ExactlyFull", "abcd", 32, "abcd"},
    {"SpaceIsTheFirstCellPastTheWidth", "abcd ef", 32, "abcd\nef"},
    {"TheWholeRunIsDropped", "ab   cd", 32, "ab\ncd"},
    {"SpacesInsideAreKept", "a  b", 32, "a  b"},
    {"LeadingSpacesAreKept", "  ab", 32, "  ab"},
    {"LeadingSpacesWiderThanTheWidth", "      ab", 32, "    \n  ab"},
    {"TheLastRunThatFits", "a b c d e", 24, "a b\nc d\ne"},
    {"LongWordBreaksBetweenCells", "abcdefghij", 32, "abcd\nefgh\nij"},
    {"LongWordAfterAShortOne", "ab cdefghij", 32, "ab\ncdef\nghij"},
    {"TrailingSpacesAtABreakEndTheText", "abcd   ", 32, "abcd"},
    {"TrailingSpacesAtABreakEndTheParagraph", "abcd   \nef", 32, "abcd\nef"},
    {"TrailingSpacesThatFitAreKept", "ab  ", 32, "ab  "},
    {"NewlineBreaks", "ab\ncd", 100, "ab\ncd"},
    {"EmptyLinesStay", "ab\n\ncd\n", 100, "ab\n\ncd\n"},
    {"EachParagraphWraps", "ab cd\nef gh", 32, "ab\ncd\nef\ngh"},
    {"WidthBelowACell", "abc", 5, "a\nb\nc"},
    {"WidthNotAMultipleOfACell", "ab cd", 39, "ab\ncd"},
    {"ZeroWidthWrapsNothing", "ab cd ef", 0, "ab cd ef"},
    {"NegativeWidthWrapsNothing", "ab cd", INT_MIN, "ab cd"},
    {"NoBreakSpaceDoesNotBreak",
     "ab\xC2\xA0"
     "cd",
     32,
     "ab\xC2\xA0"
     "c\nd"},
    {"TabDoesNotBreak", "ab\tcd", 32, "ab\tc\nd"},
    {"CodePointsAreCells", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 x", 32,
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\nx"},
};

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

// Wrapped text draws as its lines of the table drawn unwrapped, the box measures them, and the
// reference from the rules agrees.
TEST_P(TextWrap, DrawsTheTablesLines) {
    const WrapCase& c = GetParam();
    constexpr int kW = 100, kH = 40;
    Canvas canvas(kW, kH);
    canvas.screen.DrawText(1, 2, c.width, CAlign::kLeft, c.text, Canvas::kInk, 1);
    EXPECT_EQ(canvas.Inked(), Drawn(c.lines, kW, kH, 1, 2));
    const CRect box = CSurface::TextBox(c.width, CAlign::kLeft, c.text, 1);
    EXPECT_EQ(box, (CRect{0, 0, CSurface::TextWidth(c.lines), CSurface::TextHeight(c.lines)}));
    std::set<Pixel> reference;
    for (const auto& entry :
         ReferenceText(1, 2, c.width, CAlign::kLeft, c.text, 1, kClips[0], kW, kH))
        reference.insert(entry.first);
    EXPECT_EQ(canvas.Inked(), reference);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextWrap, ::testing::ValuesIn(kWraps),
                         [](const auto& info) { return std::string(info.param.name); });

struct AlignCase {
    const char* name;
    friend void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }
    CAlign align;
    int width;
    int scale;
    const char* text;
    std::vector<int> offsets;  // where each line starts, from x
    CRect box;
};

// "ab\nabcd" is lines of 2 and 4 cells.
const AlignCase kAligns[] = {
    {"Left", CAlign::kLeft, 41, 1, "ab\nabcd", {0, 0}, {0, 0, 32, 16}},
    {"CentreRoundsDown", CAlign::kCentre, 41, 1, "ab\nabcd", {12, 4}, {4, 0, 32, 16}},
    {"CentreEven", CAlign::kCentre, 40, 1, "ab\nabcd", {12, 4}, {4, 0, 32, 16}},
    {"Right", CAlign::kRight, 41, 1, "ab\nabcd", {25, 9}, {9, 0, 32, 16}},
    {"CentreInTheWidestLine", CAlign::kCentre, 0, 1, "ab\nabcd", {8, 0}, {0, 0, 32, 16}},
    {"RightInTheWidestLine", CAlign::kRight, -7, 1, "ab\nabcd", {16, 0}, {0, 0, 32, 16}},
    {"ScaleTwo", CAlign::kRight, 70, 2, "ab\nabcd", {38, 6}, {6, 0, 64, 32}},
    // A width of 5 puts a cell on each line, 3 pixels wider than the width.
    {"CentreOfLinesWiderThanTheWidth", CAlign::kCentre, 5, 1, "ab", {-2, -2}, {-2, 0, 8, 16}},
    {"RightOfLinesWiderThanTheWidth", CAlign::kRight, 5, 1, "ab", {-3, -3}, {-3, 0, 8, 16}},
    {"WrappedLinesCentred", CAlign::kCentre, 48, 1, "ab cdefg", {16, 4}, {4, 0, 40, 16}},
};

class TextAlign : public ::testing::TestWithParam<AlignCase> {};

// Each line lands at the table's offset (drawn alone there), the box is the table's, and
// nothing is lit outside the box.
TEST_P(TextAlign, LinesStartAtTheTablesOffsets) {
    const AlignCase& c = GetParam();
    constexpr int kX = 20, kY = 1, kW = 120, kH = 40;
    Canvas canvas(kW, kH);
    canvas.screen.DrawText(kX, kY, c.width, c.align, c.text, Canvas::kInk, c.scale);
    const auto lines = ReferenceLines(c.text, c.width, c.scale);
    ASSERT_EQ(lines.size(), c.offsets.size());
    Canvas expected(kW, kH);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line;
        for (long cell : lines[i]) line += Utf8(cell);
        expected.screen.DrawText(kX + c.offsets[i], kY + static_cast<int>(i) * 8 * c.scale,
                                 line.c_str(), Canvas::kInk, c.scale);
    }
    EXPECT_EQ(canvas.Inked(), expected.Inked());
    const CRect box = CSurface::TextBox(c.width, c.align, c.text, c.scale);
    EXPECT_EQ(box, c.box);
    for (const Pixel& p : canvas.Inked())
        EXPECT_TRUE((CRect{box.x + kX, box.y + kY, box.w, box.h}.Contains(
            static_cast<int>(p.first), static_cast<int>(p.second))));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextAlign, ::testing::ValuesIn(kAligns),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts with spaces, long words, newlines and malformed bytes, at every width from 0 to 60
// and each alignment, at scales 1 and 2 and positions around the surface, under the clips:
// the pixels are the reference's, each written once, inside the measured box.
TEST(TextWrap, EveryWidthAndAlignmentAgainstTheReference) {
    const std::string texts[] = {"ab cd  efg hijklmno p", "  x\n\ny  z \n",
                                 "\xC3\xA9t\xC3\xA9 \xE2\x82 \xFF\xFFq", "one two three four"};
    const int step = kAddressSanitizer ? 3 : 1;
    for (const std::string& text : texts)
        for (int scale = 1; scale <= 2; ++scale)
            for (int width = 0; width <= 60; width += step)
                for (CAlign align : {CAlign::kLeft, CAlign::kCentre, CAlign::kRight})
                    for (const ClipCase& clip : {kClips[0], kClips[2], kClips[4]})
                        for (int x : {-9, 0, 3}) {
                            Canvas canvas(24, 20);
                            if (clip.set) canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
                            canvas.screen.SetBlend(CBlend::kAdd);
                            canvas.screen.DrawText(x, -3, width, align, text.c_str(),
                                                   Canvas::kTally, scale);
                            ASSERT_EQ(canvas.Tally(),
                                      ReferenceText(x, -3, width, align, text, scale, clip, 24, 20))
                                << text << ", width " << width << ", align "
                                << static_cast<int>(align) << ", scale " << scale << ", "
                                << clip.name << ", x " << x;
                            ASSERT_TRUE(canvas.GuardsIntact());
                        }
}

// The box at the ends of the range: widths and heights held at INT_MAX, x to the int range.
TEST(TextWrap, BoxAtTheEndsOfTheRange) {
    EXPECT_EQ(CSurface::TextBox(0, CAlign::kLeft, nullptr, 1), (CRect{0, 0, 0, 0}));
    EXPECT_EQ(CSurface::TextBox(10, CAlign::kRight, "", 1), (CRect{0, 0, 0, 0}));
    EXPECT_EQ(CSurface::TextBox(10, CAlign::kRight, "ab", 0), (CRect{0, 0, 0, 0}));
    EXPECT_EQ(CSurface::TextBox(0, CAlign::kLeft, "abc", INT_MAX / 16),
              (CRect{0, 0, INT_MAX, INT_MAX / 16 * 8}));
    EXPECT_EQ(CSurface::TextBox(INT_MAX, CAlign::kRight, "a", 1), (CRect{INT_MAX - 8, 0, 8, 8}));
    EXPECT_EQ(CSurface::TextBox(1, CAlign::kRight, "abc", INT_MAX),
              (CRect{INT_MIN, 0, INT_MAX, INT_MAX}));
}

// printf-style text draws what printf makes, however long; a null format or one printf cannot
// turn into text draws nothing.
TEST(FormattedText, DrawsWhatPrintfMakes) {
    Canvas canvas(120, 10);
    canvas.screen.DrawText(1, 1, Canvas::kInk, "%d|%5.1f|%s|%c%%", -42, 3.14159, "ok", 'Z');
    EXPECT_EQ(canvas.Inked(), Drawn("-42|  3.1|ok|Z%", 120, 10, 1, 1));

    // Longer than any buffer a formatter might keep: its last cells too.
    const std::string tail = std::string(3000, 'x') + "END";
    constexpr int kCells = 3003;
    Canvas wide(8 * kCells, 8);
    wide.screen.DrawText(0, 0, Canvas::kInk, "%s", tail.c_str());
    EXPECT_EQ(wide.Inked(), Drawn(tail, 8 * kCells, 8));

    Canvas none(40, 10);
    none.screen.DrawText(0, 0, Canvas::kInk, nullptr);
    none.screen.DrawText(0, 0, Canvas::kInk, "%ls", L"\u00e9t\u00e9");  // no multibyte form in "C"
    EXPECT_TRUE(none.Inked().empty());
    EXPECT_TRUE(none.GuardsIntact());
}

}  // namespace
