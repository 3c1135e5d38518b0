/*
 * Checks how a colour is stored by looking at it from several sides: its four bytes in memory, the
 * word it converts to and from, CSS's hex values, and SDL's own decoder. The table cases run once
 * per row through one parameterised test, while the named colours are looped over inside a single
 * test. The byte and word expectations agree only where the lowest byte is stored first, so a
 * change of channel order has to show up in both.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include <SDL.h>

#include <kestrova/raster/color.h>
#include <kestrova/raster/colors.h>
#include <kestrova/raster/surface.h>

namespace {

// Copies the object's bytes with memcpy, which reads its representation without going through any
// accessor of the class.
std::array<Uint8, 4> Bytes(CColor c) {
    std::array<Uint8, 4> bytes;
    std::memcpy(bytes.data(), &c, 4);
    return bytes;
}

struct ColorCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name instead of a
    // dump of its bytes.
    friend void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }
    CColor color;
    std::array<Uint8, 4> bytes;  // in memory order: blue, green, red, alpha
    Uint32 word;
};

// Out-of-range channels are cut to eight bits, not clamped: 0x1AB gives 0xAB, −1 gives 0xFF and
// 256 gives 0x00.
const ColorCase kColors[] = {
    {"DefaultIsOpaqueBlack", CColor(), {0, 0, 0, 255}, 0xFF000000u},
    {"Cyan", CColor(0, 255, 255, 255), {255, 255, 0, 255}, 0xFF00FFFFu},
    {"ChannelsInArgumentOrder",
     CColor(0x11, 0x22, 0x33, 0x44),
     {0x33, 0x22, 0x11, 0x44},
     0x44112233u},
    {"ChannelsKeepLowEightBits",
     CColor(0x1AB, -1, 256, 0x7FFFFF80),
     {0x00, 0xFF, 0xAB, 0x80},
     0x80ABFF00u},
    {"FromWordStoredWhole", CColor(0x80402010u), {0x10, 0x20, 0x40, 0x80}, 0x80402010u},
    {"ThreeChannelsAreOpaque", CColor(0x11, 0x22, 0x33), {0x33, 0x22, 0x11, 0xFF}, 0xFF112233u},
    {"ThreeChannelsKeepLowEightBits",
     CColor(0x1AB, -1, 256),
     {0x00, 0xFF, 0xAB, 0xFF},
     0xFFABFF00u},
    {"WithAlphaKeepsTheChannels",
     CColor(0x11, 0x22, 0x33, 0x44).WithAlpha(0x80),
     {0x33, 0x22, 0x11, 0x80},
     0x80112233u},
    {"WithAlphaKeepsItsLowEightBits",
     kWhite.WithAlpha(0x17F),
     {0xFF, 0xFF, 0xFF, 0x7F},
     0x7FFFFFFFu},
    {"WithAlphaZero", kRed.WithAlpha(0), {0x00, 0x00, 0xFF, 0x00}, 0x00FF0000u},
};

class ColorTable : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTable, HasTheSdlArgb8888Layout) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(Bytes(c.color), c.bytes);
    EXPECT_EQ(c.color.Word(), c.word);
    EXPECT_EQ(CColor(c.word), c.color);
}

INSTANTIATE_TEST_SUITE_P(Colors, ColorTable, ::testing::ValuesIn(kColors),
                         [](const auto& info) { return std::string(info.param.name); });

// The named colours against CSS's values, written as its hex notation (#RRGGBB, opaque).
struct NamedColor {
    const char* name;
    CColor color;
    Uint32 css;  // 0xRRGGBB
};

constexpr NamedColor kNamed[] = {
    {"black", kBlack, 0x000000},   {"silver", kSilver, 0xC0C0C0},   {"gray", kGray, 0x808080},
    {"white", kWhite, 0xFFFFFF},   {"maroon", kMaroon, 0x800000},   {"red", kRed, 0xFF0000},
    {"purple", kPurple, 0x800080}, {"fuchsia", kFuchsia, 0xFF00FF}, {"green", kGreen, 0x008000},
    {"lime", kLime, 0x00FF00},     {"olive", kOlive, 0x808000},     {"yellow", kYellow, 0xFFFF00},
    {"navy", kNavy, 0x000080},     {"blue", kBlue, 0x0000FF},       {"teal", kTeal, 0x008080},
    {"aqua", kAqua, 0x00FFFF},     {"magenta", kMagenta, 0xFF00FF}, {"cyan", kCyan, 0x00FFFF},
    {"orange", kOrange, 0xFFA500},
};

TEST(Color, NamedColoursHaveTheirCssValues) {
    for (const NamedColor& n : kNamed) {
        EXPECT_EQ(n.color.Word(), 0xFF000000u | n.css) << n.name;
        // Splits the hex value by hand: 0xFFA500 gives 0xFF, 0xA5 and 0x00.
        EXPECT_EQ(n.color,
                  CColor(static_cast<int>(n.css >> 16), static_cast<int>(n.css >> 8 & 0xFF),
                         static_cast<int>(n.css & 0xFF)))
            << n.name;
    }
    EXPECT_EQ(kTransparent.Word(), 0u);
    EXPECT_EQ(kTransparent, CSurface::kOutside);
    static_assert(kRed.WithAlpha(128) == CColor(255, 0, 0, 128), "usable in constant expressions");
}

TEST(Color, DecodesAsArgb8888ThroughSdl) {
    const CColor c(0x12, 0x34, 0x56, 0x78);
    SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(format, nullptr);
    Uint32 word;
    // Copied from memory rather than taken from Word(), so SDL judges the stored layout itself.
    std::memcpy(&word, &c, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(word, format, &r, &g, &b, &a);
    SDL_FreeFormat(format);
    // Held as ints so that a failure prints numbers; the outer parentheses keep the commas from
    // splitting the macro's arguments.
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{0x12, 0x34, 0x56, 0x78}));
}

}  // namespace
