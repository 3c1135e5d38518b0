#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <kestrova/text/font.h>
#include "canvas.h"
#include "clips.h"
#include "utf8_text.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "kestrova_font_" + name;
}

std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string DejaVuBytes() {
    std::ifstream in(kDejaVu, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A canvas whose pixels vary in every channel, alpha included, so that each blend shows.
void Paint(Canvas& canvas) {
    for (int y = 0; y < canvas.screen.height; ++y)
        for (int x = 0; x < canvas.screen.width; ++x)
            canvas.screen.pixels[y * canvas.screen.width + x] = CColor(
                (x * 7 + y) & 255, (y * 13 + 40) & 255, (x * y + 3) & 255, (x * 3 + y * 5) & 255);
}

constexpr CColor kWhite(255, 255, 255, 255);

// x / 255 rounded to nearest, from the definition; the blend rule's quotients are never halves.
int RoundedDiv255(int x) { return (2 * x + 255) / 510; }

// The rule of CFont::Draw for one pixel of coverage k under kAlpha, written out plainly.
CColor ExpectedOver(CColor color, int k, CColor d) {
    const int w = RoundedDiv255(color.a * k);
    const auto channel = [w](int c, int dc) { return RoundedDiv255(c * w + dc * (255 - w)); };
    return CColor(channel(color.r, d.r), channel(color.g, d.g), channel(color.b, d.b),
                  w + RoundedDiv255(d.a * (255 - w)));
}

CColor ExpectedAdd(CColor color, int k, CColor d) {
    const int w = RoundedDiv255(color.a * k);
    const auto channel = [w](int c, int dc) { return std::min(255, dc + RoundedDiv255(c * w)); };
    return CColor(channel(color.r, d.r), channel(color.g, d.g), channel(color.b, d.b), d.a);
}

// The coverage SDL_ttf gives a text: rendered straight from SDL_ttf in opaque white, each
// pixel's alpha. Rows of the rendered width.
struct CoverageMap {
    int w = 0, h = 0;
    std::vector<int> k;
    int At(int i, int j) const { return k[static_cast<size_t>(j) * w + i]; }
};

// DejaVu Sans at one size straight from SDL_ttf, opened beside the CFont under test.
class SdlTtf {
public:
    explicit SdlTtf(int size) {
        EXPECT_EQ(TTF_Init(), 0);
        font = TTF_OpenFont(kDejaVu, size);
        EXPECT_NE(font, nullptr);
    }
    ~SdlTtf() {
        TTF_CloseFont(font);
        TTF_Quit();
    }
    SdlTtf(const SdlTtf&) = delete;
    SdlTtf& operator=(const SdlTtf&) = delete;

    // The coverage of text: 0 × 0 for a text SDL_ttf renders as nothing (one of zero width).
    CoverageMap Coverage(const std::string& text) const {
        CoverageMap map;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return map;
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
        map.w = s->w;
        map.h = s->h;
        for (int j = 0; j < s->h; ++j)
            for (int i = 0; i < s->w; ++i)
                map.k.push_back(static_cast<const Uint32*>(s->pixels)[j * s->pitch / 4 + i] >> 24);
        SDL_FreeSurface(s);
        return map;
    }

    TTF_Font* font = nullptr;
};

CoverageMap RenderCoverage(const char* text, int size) { return SdlTtf(size).Coverage(text); }

// Draws text with font at (5, 3) on a painted canvas with a margin on every side, under kAlpha,
// and holds every pixel to the rule applied to SDL_ttf's coverage of the same text, and
// Measure to TTF_SizeUTF8.
::testing::AssertionResult DrawsAsSdlTtf(const CFont& font, const SdlTtf& ttf,
                                         const std::string& text,
                                         const ClipCase& clip = kClips[0]) {
    const CoverageMap coverage = ttf.Coverage(text);
    int w = -1, h = -1, ttfW = 0, ttfH = 0;
    if (!font.Measure(text.c_str(), &w, &h)) return ::testing::AssertionFailure() << font.Error();
    if (TTF_SizeUTF8(ttf.font, text.c_str(), &ttfW, &ttfH) != 0 || w != ttfW || h != ttfH)
        return ::testing::AssertionFailure()
               << "measured " << w << " x " << h << ", SDL_ttf " << ttfW << " x " << ttfH;
    constexpr int kX = 5, kY = 3;
    const int width = coverage.w + 2 * kX + 4, height = std::max(coverage.h, h) + 2 * kY + 2;
    Canvas canvas(width, height);
    Paint(canvas);
    const std::vector<CColor> before(canvas.store.begin(), canvas.store.end());
    canvas.screen.SetBlend(CBlend::kAlpha);
    if (clip.set) canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
    const CColor color(250, 120, 10, 200);
    if (!font.Draw(canvas.screen, kX, kY, text.c_str(), color))
        return ::testing::AssertionFailure() << "Draw failed: " << font.Error();
    if (!canvas.GuardsIntact()) return ::testing::AssertionFailure() << "wrote outside";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = x - kX, j = y - kY;
            const CColor d = before[canvas.guard + static_cast<size_t>(y * width + x)];
            const int k = i >= 0 && j >= 0 && i < coverage.w && j < coverage.h &&
                                  InClip(clip, x, y, width, height)
                              ? coverage.At(i, j)
                              : 0;
            const CColor expected = k > 0 ? ExpectedOver(color, k, d) : d;
            if (canvas.screen.pixels[y * width + x] != expected)
                return ::testing::AssertionFailure()
                       << "(" << i << ", " << j << ") of the box: coverage " << k;
        }
    return ::testing::AssertionSuccess();
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.Load(kDejaVu, 18)) << font.Error(); }
    void TearDown() override {
        font.Destroy();
        EXPECT_EQ(TTF_WasInit(), 0) << "every start of SDL_ttf is paired with a stop";
    }
    CFont font;
};

const char* const kTexts[] = {"Kestrova", "gjpqy|", "Ågæ ½ ✓ → ∑", "W", "  .  ", "a\nb"};

// Each text: Measure's box is the font height tall, and what Draw changes lies inside it and
// is not nothing.
TEST_F(FontTest, DrawsWithinItsMeasuredBox) {
    EXPECT_EQ(font.PixelSize(), 18);
    EXPECT_GT(font.Height(), 18);
    for (const char* text : kTexts) {
        int w = -1, h = -1;
        ASSERT_TRUE(font.Measure(text, &w, &h));
        EXPECT_GT(w, 0) << text;
        EXPECT_EQ(h, font.Height());
        Canvas canvas(w + 40, h + 30);
        constexpr int kX = 17, kY = 11;
        canvas.screen.SetBlend(CBlend::kAlpha);
        ASSERT_TRUE(font.Draw(canvas.screen, kX, kY, text, CColor(255, 255, 255, 255)));
        int changed = 0;
        for (int y = 0; y < canvas.screen.height; ++y)
            for (int x = 0; x < canvas.screen.width; ++x) {
                if (canvas.screen.GetPixel(x, y) == Canvas::kBlank) continue;
                ++changed;
                EXPECT_TRUE(x >= kX && x < kX + w && y >= kY && y < kY + h)
                    << text << ": (" << x << ", " << y << ") outside the box";
            }
        EXPECT_GT(changed, 0) << text;
        EXPECT_TRUE(canvas.GuardsIntact());
    }
}

// The font files under /usr/share/fonts, in order; outline fonts by their extension.
std::vector<std::filesystem::path> SystemFonts() {
    std::vector<std::filesystem::path> fonts;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it("/usr/share/fonts", error), end;
         !error && it != end; it.increment(error)) {
        const std::string extension = it->path().extension().string();
        if (it->is_regular_file(error) &&
            (extension == ".ttf" || extension == ".otf" || extension == ".ttc"))
            fonts.push_back(it->path());
    }
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

// Every outline font the machine has, at a few sizes, a line of accented capitals and
// descenders: Measure's box is the smallest holding the line (Height() rows from its top, the
// baseline Ascent below that) and every glyph's image (SDL_ttf's metrics of it), so taller than
// Height() by the image rows above and below the line; and Draw's ink lies inside it.
TEST(FontBox, HoldsTheLineAndEveryGlyphOnEverySystemFont) {
    const std::vector<std::filesystem::path> fonts = SystemFonts();
    if (fonts.empty()) GTEST_SKIP() << "no .ttf, .otf or .ttc font under /usr/share/fonts";
    const std::u32string line = U"\u01FAgjpqy \u00C9\u00C7\u00D1 \u1EA4 \u1EF2 \u1E68 Q_";
    for (const std::filesystem::path& path : fonts)
        for (int size : {9, 16, 27}) {
            SCOPED_TRACE(path.string() + " at " + std::to_string(size));
            CFont font;
            ASSERT_TRUE(font.Load(path.c_str(), size)) << font.Error();
            ASSERT_EQ(TTF_Init(), 0);
            TTF_Font* ttf = TTF_OpenFont(path.c_str(), size);
            ASSERT_NE(ttf, nullptr);
            const int ascent = TTF_FontAscent(ttf), height = TTF_FontHeight(ttf);
            int top = ascent, bottom = height - ascent;  // about the baseline
            for (char32_t c : line) {
                int minX, maxX, minY, maxY, advance;
                ASSERT_EQ(TTF_GlyphMetrics32(ttf, c, &minX, &maxX, &minY, &maxY, &advance), 0);
                top = std::max(top, maxY);
                bottom = std::max(bottom, -minY);
            }
            TTF_CloseFont(ttf);
            TTF_Quit();

            const std::string text = Utf8(line);
            int w = -1, h = -1;
            ASSERT_TRUE(font.Measure(text.c_str(), &w, &h)) << font.Error();
            EXPECT_EQ(font.Height(), height);
            EXPECT_EQ(h, top + bottom) << "Height() " << height;
            constexpr int kX = 6, kY = 5;
            Canvas canvas(w + 2 * kX, h + 2 * kY);
            canvas.screen.SetBlend(CBlend::kAlpha);
            ASSERT_TRUE(font.Draw(canvas.screen, kX, kY, text.c_str(), kWhite)) << font.Error();
            bool drawn = false;
            for (int y = 0; y < canvas.screen.height; ++y)
                for (int x = 0; x < canvas.screen.width; ++x)
                    if (canvas.screen.GetPixel(x, y) != Canvas::kBlank) {
                        ASSERT_TRUE(x >= kX && x < kX + w && y >= kY && y < kY + h)
                            << "(" << x - kX << ", " << y - kY << ") outside " << w << " x " << h;
                        drawn = true;
                    }
            EXPECT_TRUE(drawn);
        }
}

// Against the coverage SDL_ttf renders, pixel for pixel: the colour's alpha times the
// coverage, exactly rounded, blended over (kReplace and kAlpha) or added (kAdd); only inside
// the clip; at positions that cut the box on every side.
TEST_F(FontTest, BlendIsExactFromTheCoverage) {
    const char* text = "Rag ½ ✓";
    const CoverageMap coverage = RenderCoverage(text, 18);
    const CColor colors[] = {{250, 120, 10, 255}, {30, 200, 255, 77}, {255, 255, 255, 1}};
    const ClipCase clips[] = {
        kClips[0], {"Middle", true, 9, 4, 30, 12}, {"Empty", true, 5, 5, 0, 9}};
    constexpr int kW = 60, kH = 24;
    for (const CColor color : colors)
        for (CBlend mode : {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd})
            for (const ClipCase& clip : clips)
                for (const CPoint at : {CPoint{3, 2}, CPoint{-20, -9}, CPoint{kW - 25, kH - 8}}) {
                    Canvas canvas(kW, kH);
                    Paint(canvas);
                    const std::vector<CColor> before(canvas.screen.pixels,
                                                     canvas.screen.pixels + kW * kH);
                    if (clip.set) canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
                    canvas.screen.SetBlend(mode);
                    ASSERT_TRUE(font.Draw(canvas.screen, at.x, at.y, text, color));
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x) {
                            const int i = x - at.x, j = y - at.y;
                            const CColor d = before[y * kW + x];
                            CColor expected = d;
                            if (i >= 0 && j >= 0 && i < coverage.w && j < coverage.h &&
                                InClip(clip, x, y, kW, kH) && coverage.At(i, j) > 0)
                                expected = mode == CBlend::kAdd
                                               ? ExpectedAdd(color, coverage.At(i, j), d)
                                               : ExpectedOver(color, coverage.At(i, j), d);
                            ASSERT_EQ(canvas.screen.pixels[y * kW + x], expected)
                                << "(" << x << ", " << y << ") clip " << clip.name << " mode "
                                << static_cast<int>(mode);
                        }
                    ASSERT_TRUE(canvas.GuardsIntact());
                }
}

// Positions at the ends of the int range: nothing drawn, nothing out of bounds.
TEST_F(FontTest, ExtremePositionsDrawNothingOutside) {
    for (const CPoint at : {CPoint{INT_MIN, INT_MIN}, CPoint{INT_MAX, INT_MAX}, CPoint{INT_MIN, 0},
                            CPoint{0, INT_MAX}, CPoint{INT_MAX - 3, 2}}) {
        Canvas canvas(16, 16);
        EXPECT_TRUE(font.Draw(canvas.screen, at.x, at.y, "Wide text", CColor(255, 0, 0, 255)));
        EXPECT_TRUE(canvas.Inked().empty());
        int changed = 0;
        for (int i = 0; i < 16 * 16; ++i) changed += canvas.screen.pixels[i] != Canvas::kBlank;
        EXPECT_EQ(changed, 0) << at.x << ", " << at.y;
        EXPECT_TRUE(canvas.GuardsIntact());
    }
}

TEST_F(FontTest, NullEmptyAndTransparentTextDrawNothing) {
    Canvas canvas(32, 32);
    EXPECT_TRUE(font.Draw(canvas.screen, 2, 2, nullptr, CColor(255, 0, 0, 255)));
    EXPECT_TRUE(font.Draw(canvas.screen, 2, 2, "", CColor(255, 0, 0, 255)));
    EXPECT_TRUE(font.Draw(canvas.screen, 2, 2, "W", CColor(255, 0, 0, 0)));
    for (int i = 0; i < 32 * 32; ++i) ASSERT_EQ(canvas.screen.pixels[i], Canvas::kBlank);
    int w = -1, h = -1;
    EXPECT_TRUE(font.Measure(nullptr, &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(font.Measure("", &w, &h));
    EXPECT_EQ(w + h, 0);
    EXPECT_TRUE(font.Measure("x", nullptr, nullptr));
}

TEST(Font, WithoutAFontNothingIsDrawnOrMeasured) {
    CFont font;
    EXPECT_FALSE(font.Loaded());
    EXPECT_EQ(font.Height(), 0);
    EXPECT_EQ(font.PixelSize(), 0);
    Canvas canvas(8, 8);
    EXPECT_FALSE(font.Draw(canvas.screen, 0, 0, "A", CColor(255, 0, 0, 255)));
    EXPECT_STREQ(font.Error(), "no font loaded");
    int w = -1, h = -1;
    EXPECT_FALSE(font.Measure("A", &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    font.Destroy();  // releasing nothing is allowed
    EXPECT_EQ(TTF_WasInit(), 0);
}

// Loading again replaces the font; each held font holds one start of SDL_ttf.
TEST(Font, LoadReplacesAndPairsTheStartsOfSdlTtf) {
    CFont a, b;
    ASSERT_TRUE(a.Load(kDejaVu, 12));
    ASSERT_TRUE(b.Load(kDejaVu, 30));
    EXPECT_EQ(TTF_WasInit(), 2);
    const int small = a.Height();
    ASSERT_TRUE(a.Load(kDejaVu, 40));
    EXPECT_EQ(TTF_WasInit(), 2);
    EXPECT_GT(a.Height(), small);
    EXPECT_EQ(a.PixelSize(), 40);
    EXPECT_STREQ(a.Error(), "");
    a.Destroy();
    EXPECT_EQ(TTF_WasInit(), 1);
    b.Destroy();
    EXPECT_EQ(TTF_WasInit(), 0);
}

// Fonts move, never copy: each held font keeps its one start of SDL_ttf through the pushes,
// moves and erasures of a vector (a move that started SDL_ttf again or closed the font would
// change the count), what is moved from holds none, and the destructor releases the rest.
TEST(Font, MovesThroughAVectorAndReleasesInTheDestructor) {
    {
        std::vector<CFont> fonts;
        for (int size : {10, 20, 30}) {
            CFont font;
            ASSERT_TRUE(font.Load(kDejaVu, size)) << font.Error();
            fonts.push_back(std::move(font));
            EXPECT_FALSE(font.Loaded());
            EXPECT_EQ(font.PixelSize(), 0);
            font.Destroy();
        }
        EXPECT_EQ(TTF_WasInit(), 3);
        fonts.erase(fonts.begin() + 1);
        EXPECT_EQ(TTF_WasInit(), 2);
        ASSERT_EQ(fonts.size(), 2u);
        EXPECT_EQ(fonts[0].PixelSize(), 10);
        EXPECT_EQ(fonts[1].PixelSize(), 30);
        int w = 0;
        EXPECT_TRUE(fonts[1].Measure("Kestrova", &w, nullptr));
        EXPECT_GT(w, 0);

        // Moving onto a CFont that holds a font releases that one.
        CFont other;
        ASSERT_TRUE(other.Load(kDejaVu, 12));
        EXPECT_EQ(TTF_WasInit(), 3);
        other = std::move(fonts[0]);
        EXPECT_EQ(TTF_WasInit(), 2);
        EXPECT_EQ(other.PixelSize(), 10);
        EXPECT_FALSE(fonts[0].Loaded());
    }
    EXPECT_EQ(TTF_WasInit(), 0);
}

// Measuring without a font says why in Error(), as a failed Load does.
TEST(Font, FailedMeasureKeepsTheReason) {
    const CFont font;
    EXPECT_FALSE(font.Measure("A", nullptr, nullptr));
    EXPECT_STRNE(font.Error(), "");
}

struct BadLoad {
    const char* name;
    friend void PrintTo(const BadLoad& c, std::ostream* os) { *os << c.name; }
    std::string (*path)();  // made when the case runs; null: a null path
    int size;
};

const BadLoad kBadLoads[] = {
    {"NullPath", nullptr, 16},
    {"MissingFile", [] { return TempPath("missing/none.ttf"); }, 16},
    {"EmptyFile", [] { return Write("empty.ttf", ""); }, 16},
    {"TextFile", [] { return Write("text.ttf", "this is not a font\n"); }, 16},
    {"PngSignature", [] { return Write("png.ttf", "\x89PNG\r\n\x1a\n" + std::string(200, '\0')); },
     16},
    {"TruncatedHeader", [] { return Write("head.ttf", DejaVuBytes().substr(0, 12)); }, 16},
    {"TruncatedTables", [] { return Write("tables.ttf", DejaVuBytes().substr(0, 400)); }, 16},
    {"ADirectory", [] { return ::testing::TempDir(); }, 16},
    {"ZeroSize", [] { return std::string(kDejaVu); }, 0},
    {"NegativeSize", [] { return std::string(kDejaVu); }, -12},
    {"IntMinSize", [] { return std::string(kDejaVu); }, INT_MIN},
    {"TooLarge", [] { return std::string(kDejaVu); }, CFont::kMaxPixelSize + 1},
    {"IntMaxSize", [] { return std::string(kDejaVu); }, INT_MAX},
};

class FontLoadFailure : public ::testing::TestWithParam<BadLoad> {};

// Each answers false with a reason, keeps the font held before (its size, its height and
// its pixels) and leaves SDL_ttf started once, for that font alone.
TEST_P(FontLoadFailure, ReturnsFalseAndKeepsTheFont) {
    const BadLoad& c = GetParam();
    const std::string path = c.path ? c.path() : std::string();
    CFont font;
    EXPECT_FALSE(font.Load(c.path ? path.c_str() : nullptr, c.size));
    EXPECT_STRNE(font.Error(), "");
    EXPECT_FALSE(font.Loaded());
    EXPECT_EQ(TTF_WasInit(), 0);

    ASSERT_TRUE(font.Load(kDejaVu, 14));
    Canvas before(60, 20), after(60, 20);
    ASSERT_TRUE(font.Draw(before.screen, 1, 1, "Kept", CColor(255, 255, 255, 255)));
    const int height = font.Height();
    EXPECT_FALSE(font.Load(c.path ? path.c_str() : nullptr, c.size));
    EXPECT_STRNE(font.Error(), "");
    EXPECT_TRUE(font.Loaded());
    EXPECT_EQ(font.PixelSize(), 14);
    EXPECT_EQ(font.Height(), height);
    ASSERT_TRUE(font.Draw(after.screen, 1, 1, "Kept", CColor(255, 255, 255, 255)));
    EXPECT_EQ(before.store, after.store);
    EXPECT_EQ(TTF_WasInit(), 1);
    font.Destroy();
    EXPECT_EQ(TTF_WasInit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, FontLoadFailure, ::testing::ValuesIn(kBadLoads),
                         [](const auto& info) { return std::string(info.param.name); });

// A BDF (bitmap) font of one glyph 'A': its bounding box w × h at (0, dy), the font's ascent
// and descent (no properties when both are 0), the glyph's rows as hex, one a line.
std::string Bdf(int w, int h, int dy, int ascent, int descent, const std::string& rows) {
    const std::string box =
        std::to_string(w) + " " + std::to_string(h) + " 0 " + std::to_string(dy);
    std::string bdf = "STARTFONT 2.1\nFONT k\nSIZE " + std::to_string(h) + " 75 75\n" +
                      "FONTBOUNDINGBOX " + box + "\n";
    if (ascent != 0 || descent != 0)
        bdf += "STARTPROPERTIES 2\nFONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT " +
               std::to_string(descent) + "\nENDPROPERTIES\n";
    return bdf + "CHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH " + std::to_string(w + 1) + " 0\nBBX " +
           box + "\nBITMAP\n" + rows + "ENDCHAR\nENDFONT\n";
}

struct FontFile {
    const char* name;
    friend void PrintTo(const FontFile& c, std::ostream* os) { *os << c.name; }
    std::string (*bytes)();
    int size;
    bool loads;  // whether Load takes it; else it is refused
};

// Files FreeType reads or half reads: bitmap fonts without a line to draw in, one with a single
// fixed size (drawn at it, whatever size is asked), garbage, and DejaVu Sans cut short.
const FontFile kFontFiles[] = {
    {"BdfOfHeightZero", [] { return Bdf(0, 0, 0, 0, 0, ""); }, 16, false},
    {"BdfOfHeightZeroNoGlyphs",
     [] {
         return std::string(
             "STARTFONT 2.1\nFONT k\nSIZE 0 75 75\nFONTBOUNDINGBOX 0 0 0 0\n"
             "CHARS 0\nENDFONT\n");
     },
     16, false},
    {"BdfOfHeightZeroWithInk", [] { return Bdf(4, 0, 0, 0, 0, ""); }, 16, false},
    {"BdfInkOutsideAZeroLine",
     [] {
         return std::string(
             "STARTFONT 2.1\nFONT k\nSIZE 0 75 75\nFONTBOUNDINGBOX 0 0 0 0\n"
             "CHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 4 4 0 0\n"
             "BITMAP\nF0\nF0\nF0\nF0\nENDCHAR\nENDFONT\n");
     },
     16, false},
    {"BdfOfNothingToDraw",
     [] {
         return std::string(
             "STARTFONT 2.1\nFONT k\nSIZE 8 75 75\nFONTBOUNDINGBOX 0 0 0 0\n"
             "STARTPROPERTIES 2\nFONT_ASCENT 6\nFONT_DESCENT 2\nENDPROPERTIES\n"
             "CHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH 0 0\nBBX 0 0 0 0\n"
             "BITMAP\nENDCHAR\nENDFONT\n");
     },
     16, false},
    {"BdfBitmapOfNoRows", [] { return Bdf(4, 5, 0, 0, 0, ""); }, 16, true},  // blank, drawable
    {"BdfGlyphWithoutBitmap",  // 92 bytes, as the fuzzer cut them down; once a crash
     [] {
         return std::string(
             "STARTFONT\nFONT k\nSIZE\nFONTBOUNDINGBOX 4 8\nCHARS\nSTARTCHAR \n"
             "ENCODING\nBBX 4 5\nENDCHAR\nENDFONT\n");
     },
     40, false},
    {"BdfOneFixedSize", [] { return Bdf(4, 8, -2, 6, 2, "60\n90\n90\nF0\n90\n90\n00\n00\n"); }, 8,
     true},
    {"BdfOneFixedSizeAskedLarger",
     [] { return Bdf(4, 8, -2, 6, 2, "60\n90\n90\nF0\n90\n90\n00\n00\n"); }, 40, true},
    {"BdfHeader", [] { return std::string("STARTFONT 2.1\n"); }, 16, false},
    {"Garbage",
     [] {
         std::mt19937 random(3);
         std::string bytes(4096, '\0');
         for (char& c : bytes) c = static_cast<char>(random());
         return bytes;
     },
     16, false},
    {"TtfHeaderThenGarbage", [] { return DejaVuBytes().substr(0, 12) + std::string(3000, '\x5a'); },
     16, false},
};

class FontFiles : public ::testing::TestWithParam<FontFile> {};

// What Load takes can be measured, drawn inside its measured box and has a height; what it
// refuses it says why about, keeping the font it held.
::testing::AssertionResult RefusedOrDrawable(const std::string& path, int size) {
    CFont font;
    if (!font.Load(kDejaVu, 14)) return ::testing::AssertionFailure() << font.Error();
    const int height = font.Height();
    if (!font.Load(path.c_str(), size)) {
        if (*font.Error() == '\0') return ::testing::AssertionFailure() << "refused, no reason";
        if (font.PixelSize() != 14 || font.Height() != height)
            return ::testing::AssertionFailure() << "refused, the font held not kept";
        Canvas canvas(8, 8);
        if (!font.Draw(canvas.screen, 0, 0, "A", kWhite))
            return ::testing::AssertionFailure() << "the font kept does not draw";
        return ::testing::AssertionSuccess() << "refused: " << font.Error();
    }
    if (font.Height() <= 0) return ::testing::AssertionFailure() << "loads of height 0";
    for (const char* text : {"A", "AV Kestrova gjpqy", "\xc3\x85\xd0\x96\xe2\x86\x92", " "}) {
        int w = -1, h = -1;
        if (!font.Measure(text, &w, &h))
            return ::testing::AssertionFailure() << "Measure failed: " << font.Error();
        if (h < font.Height()) return ::testing::AssertionFailure() << text << ": box too low";
        Canvas canvas(w + 20, h + 20);
        canvas.screen.SetBlend(CBlend::kAlpha);
        if (!font.Draw(canvas.screen, 10, 10, text, kWhite))
            return ::testing::AssertionFailure() << "Draw failed: " << font.Error();
        for (int y = 0; y < canvas.screen.height; ++y)
            for (int x = 0; x < canvas.screen.width; ++x)
                if (canvas.screen.GetPixel(x, y) != Canvas::kBlank &&
                    !(x >= 10 && x < 10 + w && y >= 10 && y < 10 + h))
                    return ::testing::AssertionFailure() << text << ": ink outside the box";
        if (!canvas.GuardsIntact()) return ::testing::AssertionFailure() << "wrote outside";
    }
    return ::testing::AssertionSuccess() << "loads";
}

TEST_P(FontFiles, RefusedOrDrawable) {
    const FontFile& c = GetParam();
    const std::string path = Write(std::string(c.name) + ".bdf", c.bytes());
    const ::testing::AssertionResult result = RefusedOrDrawable(path, c.size);
    EXPECT_TRUE(result);
    EXPECT_EQ(std::string(result.message()).rfind("loads", 0) == 0, c.loads) << result.message();
    EXPECT_EQ(TTF_WasInit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, FontFiles, ::testing::ValuesIn(kFontFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// DejaVu Sans cut short at lengths from its header to its last byte: each cut is refused or
// draws.
TEST(FontFiles, TruncatedTtfIsRefusedOrDrawable) {
    const std::string bytes = DejaVuBytes();
    ASSERT_GT(bytes.size(), 100000u);
    for (size_t length : {size_t{40}, size_t{1000}, size_t{4096}, size_t{30000}, size_t{100000},
                          bytes.size() / 2, bytes.size() - 4096, bytes.size() - 1}) {
        const std::string path = Write("cut.ttf", bytes.substr(0, length));
        EXPECT_TRUE(RefusedOrDrawable(path, 16)) << length << " bytes";
    }
    EXPECT_EQ(TTF_WasInit(), 0);
}

// ---- Lines laid out from the glyph cache, held to SDL_ttf's own rendering ----

struct LineCase {
    const char* name;
    int size;
    const char* text;
};

// Lines laid out here: kerning pairs SDL_ttf does not kern, glyphs that reach left of the pen
// (j, ƒ) and overlap their neighbours (fj, ffi), ink above and below the line (Å, ǻ, ʯ, the
// integral), glyphs of the hash map, spaces only, controls, the replacement character, and a
// size whose lines are composed in several bands.
const LineCase kLaidOutHere[] = {
    {"Kerning", 18, "AVAWAT To Ty Kept LT r. y, \"A"},
    {"NegativeBearings", 18, "jump ƒj fj ffi j_j"},
    {"TallAndDeep", 24, "Å ǻ Ǻ ʯ ∫ ⌠ ⎮ ¿gÇ"},
    {"Symbols", 13, "Ωмж → ∑ ½ ✓ █▓░ ─┼"},
    {"Spaces", 18, "   "},
    {"Controls", 18, "a\tb\nc\x01\x7f"},
    {"Replacement", 16, "x\xef\xbf\xbdx"},
    {"Tiny", 4, "Kestrova gjpqy"},
    {"Bands", 300, "Wg"},
};

// Lines SDL_ttf lays out and renders itself: marks shaping combines or moves, invisible
// characters it hides, glyphs the font lacks, scripts that join.
const LineCase kShapedBySdlTtf[] = {
    {"CombiningAcute", 18, "e\xcc\x81 A\xcc\x8a"},
    {"SoftHyphen", 18, "x\xc2\xadx"},
    {"ZeroWidthSpace", 18, "x\xe2\x80\x8bx"},
    {"ByteOrderMark", 18, "\xef\xbb\xbfx"},
    {"MissingGlyph", 18, "x\xe4\xb8\x80x"},
    {"Arabic", 18, "\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8"},
    {"Hebrew", 18, "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
};

class FontLines : public ::testing::TestWithParam<LineCase> {};

// Whether font lays its lines out from its cache: a line of a glyph not held yet adds it (to
// what the cache holds, or to the cache emptied to make room).
bool LaysLinesOutHere(const CFont& font) {
    Canvas canvas(8, 8);
    const size_t glyphs = font.CachedGlyphs(), bytes = font.CachedBytes();
    return font.Draw(canvas.screen, 0, 0, "\xd0\x96", kWhite) &&  // Ж, in none of the test lines
           (font.CachedGlyphs() != glyphs || font.CachedBytes() != bytes);
}

TEST_P(FontLines, DrawAsSdlTtfRendersThem) {
    const LineCase& c = GetParam();
    CFont font;
    ASSERT_TRUE(font.Load(kDejaVu, c.size)) << font.Error();
    ASSERT_TRUE(LaysLinesOutHere(font)) << "the test lines at Load came out otherwise";
    const SdlTtf ttf(c.size);
    EXPECT_TRUE(DrawsAsSdlTtf(font, ttf, c.text));
    // Drawn again from the cache, and cut by a clip through the middle of the glyphs.
    EXPECT_TRUE(DrawsAsSdlTtf(font, ttf, c.text));
    const int size = c.size;
    const ClipCase middle{"Middle", true, 5 + size / 3, 3 + size / 4, size, size / 2 + 1};
    EXPECT_TRUE(DrawsAsSdlTtf(font, ttf, c.text, middle));
}

INSTANTIATE_TEST_SUITE_P(LaidOutHere, FontLines, ::testing::ValuesIn(kLaidOutHere),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(ShapedBySdlTtf, FontLines, ::testing::ValuesIn(kShapedBySdlTtf),
                         [](const auto& info) { return std::string(info.param.name); });

// A line laid out here keeps each of its glyphs in the cache once: drawing it again adds none.
TEST(FontCache, KeepsEachGlyphOnce) {
    CFont font;
    ASSERT_TRUE(font.Load(kDejaVu, 18));
    Canvas canvas(200, 30);
    const size_t loaded = font.CachedGlyphs();
    ASSERT_TRUE(font.Draw(canvas.screen, 0, 0, "\xce\xa9\xd0\xbc\xd0\xb6 Qq Qq", kWhite));
    EXPECT_EQ(font.CachedGlyphs(), loaded + 5);  // Ω м ж Q q, the space from the test lines
    const size_t bytes = font.CachedBytes();
    EXPECT_GT(bytes, 0u);
    ASSERT_TRUE(font.Draw(canvas.screen, 0, 0, "Qq \xce\xa9", kWhite));
    EXPECT_EQ(font.CachedGlyphs(), loaded + 5);
    EXPECT_EQ(font.CachedBytes(), bytes);
}

// Every pair of printable ASCII characters, both ways round, in lines of 190.
TEST(FontCache, EveryAsciiPairAsSdlTtf) {
    CFont font;
    ASSERT_TRUE(font.Load(kDejaVu, 15));
    const SdlTtf ttf(15);
    for (char first = 32; first <= 126; ++first) {
        std::string line;
        for (char second = 32; second <= 126; ++second) (line += first) += second;
        ASSERT_TRUE(DrawsAsSdlTtf(font, ttf, line)) << "pairs of '" << first << "'";
    }
}

// DejaVu Serif is kerned by SDL_ttf's layout: its test lines at Load show it, and its lines
// are SDL_ttf's, pixel for pixel, kerning pairs included.
TEST(FontCache, AFontSdlTtfKernsIsLaidOutBySdlTtf) {
    const char* const serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    CFont font;
    ASSERT_TRUE(font.Load(serif, 16)) << font.Error();
    EXPECT_FALSE(LaysLinesOutHere(font));
    EXPECT_EQ(TTF_Init(), 0);
    TTF_Font* ttf = TTF_OpenFont(serif, 16);
    ASSERT_NE(ttf, nullptr);
    for (const char* text : {"AV AT AW AY To Ty Va We Yo", "Kestrova", "fi fl ffi"}) {
        int w = 0, h = 0, ttfW = 0, ttfH = 0;
        ASSERT_TRUE(font.Measure(text, &w, &h));
        ASSERT_EQ(TTF_SizeUTF8(ttf, text, &ttfW, &ttfH), 0);
        EXPECT_EQ(w, ttfW) << text;
        EXPECT_EQ(h, ttfH) << text;
        SDL_Surface* s = TTF_RenderUTF8_Blended(ttf, text, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(s, nullptr);
        Canvas canvas(s->w, s->h);
        for (CColor& pixel : canvas.store) pixel = CColor(0, 0, 0, 255);
        canvas.screen.SetBlend(CBlend::kAlpha);
        ASSERT_TRUE(font.Draw(canvas.screen, 0, 0, text, kWhite));
        for (int j = 0; j < s->h; ++j)
            for (int i = 0; i < s->w; ++i) {
                const int k = static_cast<const Uint32*>(s->pixels)[j * s->pitch / 4 + i] >> 24;
                ASSERT_EQ(canvas.screen.pixels[j * s->w + i], CColor(k, k, k, 255))
                    << text << " (" << i << ", " << j << ")";
            }
        SDL_FreeSurface(s);
    }
    TTF_CloseFont(ttf);
    TTF_Quit();
}

// Every code point up to U+2FFF and from U+FB00 to U+FFFD, 24 to a line, whichever way each
// line goes.
TEST(FontCache, EveryCodePointAsSdlTtf) {
    CFont font;
    ASSERT_TRUE(font.Load(kDejaVu, 14));
    const SdlTtf ttf(14);
    const auto lines = [&](char32_t from, char32_t to) {
        for (char32_t first = from; first <= to; first += 24) {
            std::u32string line;
            for (char32_t c = first; c < first + 24 && c <= to; ++c) line += c;
            ASSERT_TRUE(DrawsAsSdlTtf(font, ttf, Utf8(line)))
                << "from U+" << std::hex << static_cast<unsigned>(first);
        }
    };
    lines(0x01, 0x2FFF);
    lines(0xFB00, 0xFFFD);
}

// More code points than the cache holds glyphs, one line each: it is emptied on the way, never
// holds more than its bound, and draws as SDL_ttf after.
TEST(FontCache, EmptiesAtItsGlyphBound) {
    CFont font;
    ASSERT_TRUE(font.Load(kDejaVu, 6));
    ASSERT_TRUE(LaysLinesOutHere(font));
    Canvas canvas(8, 8);
    bool emptied = false;
    for (char32_t c = 0xA0; c < 0x2C00; ++c) {
        const size_t before = font.CachedGlyphs();
        ASSERT_TRUE(font.Draw(canvas.screen, 0, 0, Utf8(std::u32string(1, c)).c_str(), kWhite));
        emptied = emptied || font.CachedGlyphs() < before;
        ASSERT_LE(font.CachedGlyphs(), CFont::kGlyphCacheGlyphs);
    }
    EXPECT_TRUE(emptied);
    const SdlTtf ttf(6);
    EXPECT_TRUE(DrawsAsSdlTtf(font, ttf, "Kestrova \xce\xa9\xe2\x86\x92"));
}

// Malformed UTF-8 as SDL_ttf reads it: each byte that does not belong to a well-formed
// sequence is one replacement character, the bytes after it read afresh.
const char* const kMalformed[] = {
    "\xff",
    "x\xc3x",
    "\xc3",
    "\xe2\x82",
    "\xe2\x82x",
    "\xf0\x9f\x98",
    "\xc0\xaf",
    "\xc1\xbf",
    "\xe0\x80\xaf",
    "\xed\xa0\x80",
    "\xf0\x80\x80\xaf",
    "\xf4\x90\x80\x80",
    "\xf5\x80\x80\x80",
    "\x80\xbf\x80",
    "\xfe\xfe\xff",
    "a\xe2\x82\xac\x62\xe2\x82",  // a € b, then a cut sequence
};

TEST(FontUtf8, MalformedBytesAsSdlTtf) {
    CFont font;
    ASSERT_TRUE(font.Load(kDejaVu, 16));
    const SdlTtf ttf(16);
    for (const char* text : kMalformed) EXPECT_TRUE(DrawsAsSdlTtf(font, ttf, text)) << text;
}

// Random runs of lead, continuation and stray bytes among letters.
TEST(FontUtf8, RandomBytesAsSdlTtf) {
    CFont font;
    ASSERT_TRUE(font.Load(kDejaVu, 12));
    const SdlTtf ttf(12);
    const unsigned char bytes[] = {'a',  'W',  0x80, 0x82, 0x8A, 0x9F, 0xA9, 0xBF, 0xC0,
                                   0xC2, 0xC3, 0xCE, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4,
                                   0xF5, 0xF8, 0xFC, 0xFF, 0x9D, 0x84, 0x90, 0xB8};
    std::mt19937 random(7);
    for (int n = 0; n < 400; ++n) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) text += static_cast<char>(bytes[random() % sizeof bytes]);
        ASSERT_TRUE(DrawsAsSdlTtf(font, ttf, text)) << "case " << n;
    }
}

// Glyphs larger than the cache holds many of: it is emptied to make room and stays within
// its bound; a line of more glyph bytes than the whole cache is SDL_ttf's, and both still
// come out as SDL_ttf renders them.
TEST(FontCache, EmptiesAtItsByteBound) {
    CFont font;
    ASSERT_TRUE(font.Load(kDejaVu, 500));
    ASSERT_TRUE(LaysLinesOutHere(font));
    const SdlTtf ttf(500);
    Canvas canvas(8, 8);
    bool emptied = false;
    for (char c = 'A'; c <= 'z'; ++c) {
        const size_t before = font.CachedBytes();
        ASSERT_TRUE(font.Draw(canvas.screen, 0, 0, std::string(1, c).c_str(), kWhite));
        emptied = emptied || font.CachedBytes() < before;
        ASSERT_LE(font.CachedBytes(), CFont::kGlyphCacheBytes);
    }
    EXPECT_TRUE(emptied);
    EXPECT_TRUE(DrawsAsSdlTtf(font, ttf, "Kestrova"));

    CFont huge;
    ASSERT_TRUE(huge.Load(kDejaVu, CFont::kMaxPixelSize));
    ASSERT_TRUE(LaysLinesOutHere(huge));
    const SdlTtf hugeTtf(CFont::kMaxPixelSize);
    EXPECT_TRUE(DrawsAsSdlTtf(huge, hugeTtf, "ABCDEFGHIJ"));
    EXPECT_LE(huge.CachedBytes(), CFont::kGlyphCacheBytes);
}

// A Load at another size drops every glyph of the old one.
TEST(FontCache, ReloadAtAnotherSizeKeepsNoOldGlyph) {
    CFont font, fresh;
    ASSERT_TRUE(font.Load(kDejaVu, 18));
    Canvas canvas(8, 8);
    ASSERT_TRUE(font.Draw(canvas.screen, 0, 0, "Kestrova \xce\xa9", kWhite));
    ASSERT_TRUE(font.Load(kDejaVu, 40));
    ASSERT_TRUE(fresh.Load(kDejaVu, 40));
    EXPECT_EQ(font.CachedGlyphs(), fresh.CachedGlyphs());
    EXPECT_EQ(font.CachedBytes(), fresh.CachedBytes());
    const SdlTtf ttf(40);
    EXPECT_TRUE(DrawsAsSdlTtf(font, ttf, "Kestrova \xce\xa9"));
    font.Destroy();
    EXPECT_EQ(font.CachedGlyphs(), 0u);
    EXPECT_EQ(font.CachedBytes(), 0u);
}

// The cache moves with the font: the moved-to CFont draws from it, the moved-from holds none.
TEST(FontCache, MovesWithTheFont) {
    CFont font;
    ASSERT_TRUE(font.Load(kDejaVu, 18));
    Canvas canvas(8, 8);
    ASSERT_TRUE(font.Draw(canvas.screen, 0, 0, "Kestrova \xce\xa9", kWhite));
    const size_t glyphs = font.CachedGlyphs();
    CFont moved(std::move(font));
    EXPECT_EQ(font.CachedGlyphs(), 0u);
    EXPECT_EQ(moved.CachedGlyphs(), glyphs);
    std::vector<CFont> fonts;
    fonts.push_back(std::move(moved));
    fonts.emplace_back();
    fonts.insert(fonts.begin(), CFont());
    ASSERT_EQ(fonts[1].CachedGlyphs(), glyphs);
    const SdlTtf ttf(18);
    EXPECT_TRUE(DrawsAsSdlTtf(fonts[1], ttf, "Kestrova \xce\xa9"));
    EXPECT_EQ(fonts[1].CachedGlyphs(), glyphs);
}

}  // namespace
