/*
 * Pins down how CColor is laid out in memory, since its bytes are handed to SDL as ARGB8888
 * pixels. The table test checks each colour as bytes, as a word and rebuilt from that word, and a
 * separate test lets SDL decode one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include <SDL.h>

#include <kestrova/raster/color.h>

namespace {

// Copies the object's own bytes, which needs CColor to be four bytes long. Blue comes first
// because the word's low byte is stored first on a little-endian machine.
std::array<Uint8, 4> Bytes(CColor c) {
    std::array<Uint8, 4> bytes;
    std::memcpy(bytes.data(), &c, 4);
    return bytes;
}

struct ColorCase {
    const char* name;
    friend void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }
    CColor color;
    std::array<Uint8, 4> bytes;  // in memory order: blue, green, red, alpha
    Uint32 word;
};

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

TEST(Color, DecodesAsArgb8888ThroughSdl) {
    const CColor c(0x12, 0x34, 0x56, 0x78);
    SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(format, nullptr);
    Uint32 word;
    std::memcpy(&word, &c, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(word, format, &r, &g, &b, &a);
    SDL_FreeFormat(format);
    // Widened to int so that a mismatch prints as numbers rather than characters.
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{0x12, 0x34, 0x56, 0x78}));
}

}  // namespace
