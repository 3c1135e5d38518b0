#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <kestrova/text/font.h>
#include "canvas.h"
#include "clips.h"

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

CoverageMap RenderCoverage(const char* text, int size) {
    CoverageMap map;
    EXPECT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(kDejaVu, size);
    EXPECT_NE(font, nullptr);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    map.w = s->w;
    map.h = s->h;
    for (int j = 0; j < s->h; ++j)
        for (int i = 0; i < s->w; ++i)
            map.k.push_back(static_cast<const Uint32*>(s->pixels)[j * s->pitch / 4 + i] >> 24);
    SDL_FreeSurface(s);
    TTF_CloseFont(font);
    TTF_Quit();
    return map;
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

}  // namespace
