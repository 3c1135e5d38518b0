// The example programs, run like the demo: the real binaries against the real SDL on its
// headless drivers, the interposer scripting their events and dumping their last frame.
// follow and input take every queued event each frame, so in their scripts each "none" (the
// queue found empty) ends a frame; edges takes one event a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "frame.h"
#include "process.h"
#include "text/font8x8.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The colours the examples draw with, as 0xAARRGGBB words.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kArrow = 0xFFFFC800u;
constexpr uint32_t kFan = 0xFF285ADCu;
constexpr uint32_t kCrossing = 0xFFDC28C8u;
constexpr uint32_t kRing = 0xFF28DC50u;
constexpr uint32_t kBorder = 0xFFFFDC00u;
constexpr uint32_t kFullRange = 0xFFFFFFFFu;
constexpr uint32_t kTextBackground = 0xFF101420u;
constexpr uint32_t kGlyphs = 0xFFFFE68Cu;

// One uploaded frame: little-endian ARGB8888 words, row-major.
struct Frame {
    std::vector<uint32_t> words;
    uint32_t At(int x, int y) const { return words[static_cast<size_t>(x + y * kWidth)]; }
};

// The pixels with colour `word` in the row y, or in the column x.
int InRow(const Frame& frame, int y, uint32_t word) {
    int n = 0;
    for (int x = 0; x < kWidth; ++x) n += frame.At(x, y) == word;
    return n;
}
int InColumn(const Frame& frame, int x, uint32_t word) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) n += frame.At(x, y) == word;
    return n;
}

// Every pixel that is not background is arrow-coloured and within reach of (mx, my): the tip
// is 45 pixels from the mouse, a barb √(22² + 18²) ≈ 28; one more for truncation.
void ExpectArrowAround(const Frame& frame, int mx, int my, int minInk) {
    int ink = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t word = frame.At(x, y);
            if (word == kBlack) continue;
            ASSERT_EQ(word, kArrow) << "pixel (" << x << ", " << y << ")";
            const int dx = x - mx, dy = y - my;
            ASSERT_LE(dx * dx + dy * dy, 46 * 46)
                << "pixel (" << x << ", " << y << ") is far "
                << "from the mouse at (" << mx << ", " << my << ")";
            ++ink;
        }
    }
    EXPECT_GE(ink, minInk);
}

// The arrow's outline is about 180 pixels long.
void ArrowAtUpperLeft(const Frame& frame) { ExpectArrowAround(frame, 150, 110, 120); }
void ArrowAtLowerRight(const Frame& frame) { ExpectArrowAround(frame, 520, 400, 120); }
// Part of the arrow is off the screen: less of it shows, and nothing wraps to another side.
void ArrowOnTheCorner(const Frame& frame) { ExpectArrowAround(frame, 639, 479, 10); }
void ArrowFarOutside(const Frame& frame) { ExpectArrowAround(frame, -400, 2000, 0); }

// What the input example shows: a square of half-size `half` around (cx, cy) in palette colour
// `colour`, a second outline 4 pixels inside it when `inner`, `bars` white bars along the
// bottom, and the text-input lamp on or off.
constexpr uint32_t kPalette[] = {0xFFFFC800u, 0xFF28DC50u, 0xFF285ADCu, 0xFFDC28C8u};
constexpr uint32_t kBar = 0xFFFFFFFFu, kLampOn = 0xFF28DC50u, kLampOff = 0xFF6E6E6Eu;

void ExpectInputShows(const Frame& frame, int cx, int cy, int half, int colour, bool inner,
                      int bars, bool lampOn) {
    const uint32_t ink = kPalette[colour];
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (int y = 30; y < 450; ++y) {  // between the lamp and the bars
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t word = frame.At(x, y);
            if (word == kBlack) continue;
            ASSERT_EQ(word, ink) << "pixel (" << x << ", " << y << ")";
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    EXPECT_EQ(minX, cx - half);
    EXPECT_EQ(maxX, cx + half);
    EXPECT_EQ(minY, cy - half);
    EXPECT_EQ(maxY, cy + half);
    EXPECT_EQ(frame.At(cx - half + 4, cy) == ink, inner);
    EXPECT_EQ(InRow(frame, 464, kBar), bars);
    EXPECT_EQ(frame.At(14, 14), lampOn ? kLampOn : kLampOff);
}

void InputAtRest(const Frame& f) { ExpectInputShows(f, 320, 240, 40, 0, false, 0, true); }
void InputMovedRightTwice(const Frame& f) { ExpectInputShows(f, 328, 240, 40, 0, false, 0, true); }
void InputMovedUpLeftOnce(const Frame& f) { ExpectInputShows(f, 316, 236, 40, 0, false, 0, true); }
void InputRecolouredAndHeld(const Frame& f) { ExpectInputShows(f, 320, 240, 40, 1, true, 0, true); }
void InputRecolouredBack(const Frame& f) { ExpectInputShows(f, 320, 240, 40, 0, true, 0, true); }
void InputGrown(const Frame& f) { ExpectInputShows(f, 320, 240, 52, 0, false, 0, true); }
void InputFourBars(const Frame& f) { ExpectInputShows(f, 320, 240, 40, 0, false, 4, true); }
void InputLampOff(const Frame& f) { ExpectInputShows(f, 320, 240, 40, 0, false, 0, false); }

// 2000 moves over the window, the last at (520, 400), all queued before one frame.
std::string Burst() {
    std::string events = "none";
    for (int i = 1999; i >= 0; --i)
        events += ";motion:" + std::to_string(520 - i % 400) + ":" + std::to_string(400 - i % 300);
    return events + ";none;quit";
}
const std::string kBurst = Burst();

void EdgesDrawnAndClipped(const Frame& frame) {
    // 24 spokes from the centre, each running 2000 pixels out: all four edges are crossed
    // whatever the fan's angle.
    EXPECT_GT(InRow(frame, 0, kFan), 0);
    EXPECT_GT(InRow(frame, kHeight - 1, kFan), 0);
    EXPECT_GT(InColumn(frame, 0, kFan), 0);
    EXPECT_GT(InColumn(frame, kWidth - 1, kFan), 0);

    // The row and the column over the whole int range cover the screen from edge to edge.
    EXPECT_EQ(InRow(frame, 120, kFullRange), kWidth);
    EXPECT_EQ(InColumn(frame, 480, kFullRange), kHeight);

    // The crossing lines have a slope of exactly ±3/4 and pass through the screen's corners,
    // so every fourth column holds an exact point of them.
    EXPECT_EQ(frame.At(4, 3), kCrossing);
    EXPECT_EQ(frame.At(636, 477), kCrossing);
    EXPECT_EQ(frame.At(4, 477), kCrossing);
    EXPECT_EQ(frame.At(636, 3), kCrossing);

    // Every border dot on the outermost rows and columns is there.
    for (int x = 2; x < kWidth; x += 4) {
        EXPECT_EQ(frame.At(x, 0), kBorder) << "x " << x;
        EXPECT_EQ(frame.At(x, kHeight - 1), kBorder) << "x " << x;
    }
    for (int y = 2; y < kHeight; y += 4) {
        EXPECT_EQ(frame.At(0, y), kBorder) << "y " << y;
        EXPECT_EQ(frame.At(kWidth - 1, y), kBorder) << "y " << y;
    }

    // A quarter of the 180 ring dots lies inside; all of them in the top-right corner.
    int ring = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (frame.At(x, y) != kRing) continue;
            EXPECT_TRUE(x >= 538 && y <= 101) << "ring dot at (" << x << ", " << y << ")";
            ++ring;
        }
    }
    EXPECT_GE(ring, 30);
}

// The font table: bytes 32 … 127 in 6 rows of 16, each glyph at scale 3 in a 32-pixel square
// from (64, 24), every 3 × 3 block glyph-coloured exactly where the glyph's art has ink.
void FontTableDrawn(const Frame& frame) {
    for (int byte = 32; byte < 128; ++byte) {
        const int cellX = 64 + (byte - 32) % 16 * 32, cellY = 24 + (byte - 32) / 16 * 32;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const int glyph = GlyphOf(static_cast<unsigned char>(byte));
                const bool ink = kGlyphArt[glyph][y / 3][x / 3] == '#';
                ASSERT_EQ(frame.At(cellX + x, cellY + y), ink ? kGlyphs : kTextBackground)
                    << "byte " << byte << ", pixel (" << x << ", " << y << ") of its cell";
            }
    }
}

// The layout: the Latin-1 table's glyphs (U+00A0 … U+00FF in 6 rows of 16 at scale 2, a
// 20-pixel pitch from (48, 44)) exactly as their art says, and the frame-timing panel's ground
// in the top-right corner, 4 pixels in (kFrameOverlayMargin, kFrameOverlayBackground).
void LayoutDrawn(const Frame& frame) {
    constexpr int kMargin = 4;
    constexpr uint32_t kPanel = 0xFF101218u;
    for (uint32_t cp = 0xA0; cp <= 0xFF; ++cp) {
        const int cellX = 48 + static_cast<int>(cp - 0xA0) % 16 * 20;
        const int cellY = 44 + static_cast<int>(cp - 0xA0) / 16 * 20;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool ink = kGlyphArt[GlyphOf(cp)][y / 2][x / 2] == '#';
                ASSERT_EQ(frame.At(cellX + x, cellY + y), ink ? kGlyphs : kTextBackground)
                    << "U+" << std::hex << cp << ", pixel (" << std::dec << x << ", " << y << ")";
            }
    }
    EXPECT_EQ(frame.At(kWidth - kMargin - 1, kMargin), kPanel);
    EXPECT_EQ(frame.At(kWidth - kMargin, kMargin), kTextBackground);
}

// The shapes: the even-odd star open at its centre and the non-zero star filled there, and the
// clipped circles nowhere outside their clip rectangle (their centre is its bottom-left corner,
// so unclipped they would reach out of it to the left and below).
void ShapesDrawn(const Frame& frame) {
    constexpr uint32_t kPanel = 0xFF242A38u, kStar = 0xFFF09628u, kEdge = 0xFFFAFAFAu;
    EXPECT_EQ(frame.At(480, 105), kPanel);
    EXPECT_EQ(frame.At(580, 105), kStar);
    int inside = 0;
    for (int y = 251; y < 469; ++y)
        for (int x = 11; x < 209; ++x) {
            const bool inClip = x >= 40 && x < 180 && y >= 270 && y < 430;
            if (frame.At(x, y) != kEdge) continue;
            ASSERT_TRUE(inClip) << "a circle's pixel at (" << x << ", " << y << ")";
            ++inside;
        }
    EXPECT_GT(inside, 500);
}

// The sprites: the background tiled everywhere a sprite is not, the ships and the stars in their
// own colours, the ships' key colour nowhere.
void SpritesDrawn(const Frame& frame) {
    constexpr uint32_t kTileDark = 0xFF101828u, kTileLight = 0xFF142034u;
    constexpr uint32_t kShipHull = 0xFF3060C0u, kStar = 0xFFFFE040u, kKey = 0xFFFF00FFu;
    int tile = 0, hull = 0, star = 0;
    for (const uint32_t word : frame.words) {
        ASSERT_NE(word, kKey);
        tile += word == kTileDark || word == kTileLight;
        hull += word == kShipHull;
        star += word == kStar;
    }
    EXPECT_GT(tile, kWidth * kHeight / 2);
    EXPECT_GT(hull, 4 * 4 * 40);  // four ships at scale 2, each with well over 40 hull pixels
    EXPECT_GT(star, 9 * 10);
}

// The vector example, in its second frame (its clock at 10:08:30 and a thirtieth): shapes whose
// insides are covered fully show their own colours exactly, the holes of the even-odd star and
// of the ring show the panel, the second hand points down, and the face's edge is smooth: on the
// diagonal through it, between the rim and the panel, lie pixels of neither colour whose
// channels are between the two.
void VectorDrawn(const Frame& frame) {
    constexpr uint32_t kPanel = 0xFF242A38u, kRim = 0xFF286EC8u, kStar = 0xFFFAD246u;
    constexpr uint32_t kTrack = 0xFF3C4458u, kGauge = 0xFF46C86Eu, kSecondHand = 0xFFDC3232u;
    constexpr uint32_t kFirstSlice = 0xFF286EC8u, kFace = 0xFFECEEF2u;
    EXPECT_EQ(frame.At(475, 395), kPanel);  // the star's centre, covered twice
    EXPECT_EQ(frame.At(475, 365), kStar);   // inside its top point
    EXPECT_EQ(frame.At(565, 320), kPanel);  // the ring's hole
    EXPECT_EQ(frame.At(606, 320), kGauge);  // the gauge, a quarter turn on
    EXPECT_EQ(frame.At(524, 320), kTrack);  // the track, three quarters on, past the gauge
    EXPECT_EQ(frame.At(411, 305), kFirstSlice);
    EXPECT_EQ(frame.At(159, 280), kSecondHand);
    EXPECT_EQ(frame.At(200, 260), kFace);

    int rim = 0, panel = 0, between = 0;
    for (int k = 90; k < 100; ++k) {  // 127 … 141 pixels from the centre
        const uint32_t word = frame.At(160 + k, 200 + k);
        rim += word == kRim;
        panel += word == kPanel;
        if (word == kRim || word == kPanel) continue;
        ++between;
        for (int shift = 0; shift < 32; shift += 8) {  // alpha too: opaque
            const int c = int(word >> shift & 0xFF);
            const int a = int(kRim >> shift & 0xFF), b = int(kPanel >> shift & 0xFF);
            EXPECT_TRUE(c >= std::min(a, b) && c <= std::max(a, b))
                << "pixel (" << 160 + k << ", " << 200 + k << ") is " << std::hex << word;
        }
    }
    EXPECT_GT(rim, 0);
    EXPECT_GT(panel, 0);
    EXPECT_GE(between, 1);
    EXPECT_LE(between, 2);
}

struct ExampleCase {
    const char* name;
    friend void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }
    const char* program;
    const char* title;            // the window's title
    const char* events;           // SHIM_EVENTS
    int frames;                   // how many frames the script makes
    void (*check)(const Frame&);  // what the last frame must show
};

const ExampleCase kExamples[] = {
    {"FollowArrowOnTheMouse", FOLLOW_PATH, "Kestrova: follow", "none;motion:150:110;none;quit", 3,
     ArrowAtUpperLeft},
    {"FollowArrowAfterSeveralMoves", FOLLOW_PATH, "Kestrova: follow",
     "motion:10:10;key;motion:300:200;motion:520:400;none;quit", 2, ArrowAtLowerRight},
    {"FollowArrowAfterABurst", FOLLOW_PATH, "Kestrova: follow", kBurst.c_str(), 3,
     ArrowAtLowerRight},
    {"FollowArrowOnTheCorner", FOLLOW_PATH, "Kestrova: follow", "none;motion:639:479;none;quit", 3,
     ArrowOnTheCorner},
    {"FollowArrowFarOutside", FOLLOW_PATH, "Kestrova: follow", "none;motion:-400:2000;none;quit", 3,
     ArrowFarOutside},
    {"Edges", EDGES_PATH, "Kestrova: edges", "none;motion:600:20;none;quit", 3,
     EdgesDrawnAndClipped},
    {"InputAtRest", INPUT_PATH, "Kestrova: input", "none;quit", 2, InputAtRest},
    // Right arrow (79) held for two frames, repeats included, then released.
    {"InputHeldKeyMoves", INPUT_PATH, "Kestrova: input",
     "keydown:79;none;keyrepeat:79;none;keyup:79;none;none;quit", 5, InputMovedRightTwice},
    // W (26) and A (4) pressed and released within one frame: one step up and left.
    {"InputKeysTappedInOneFrame", INPUT_PATH, "Kestrova: input",
     "keydown:26;keydown:4;none;keyup:26;keyup:4;none;quit", 3, InputMovedUpLeftOnce},
    {"InputLeftClickRecolours", INPUT_PATH, "Kestrova: input", "button:1;none;quit", 2,
     InputRecolouredAndHeld},
    {"InputRightClickRecoloursBack", INPUT_PATH, "Kestrova: input",
     "button:1;none;buttonup:1;button:3;buttonup:3;button:3;none;quit", 3, InputRecolouredBack},
    {"InputWheelResizes", INPUT_PATH, "Kestrova: input", "wheel:0:5;wheel:0:-2;none;quit", 2,
     InputGrown},
    // "hé" and "llo" typed, then Backspace (42).
    {"InputTypedCharactersAddBars", INPUT_PATH, "Kestrova: input",
     "text:h\xC3\xA9;text:llo;keydown:42;none;quit", 2, InputFourBars},
    // Tab (43) turns text input off.
    {"InputTabTurnsTextInputOff", INPUT_PATH, "Kestrova: input", "keydown:43;none;quit", 2,
     InputLampOff},
    // Escape (41) ends the program after the frame that took it.
    {"InputEscapeEnds", INPUT_PATH, "Kestrova: input", "keydown:41;none", 1, InputAtRest},
    {"Text", TEXT_PATH, "Kestrova: text", "none;quit", 2, FontTableDrawn},
    {"Layout", LAYOUT_PATH, "Kestrova: layout", "none;none;quit", 3, LayoutDrawn},
    {"Sprites", SPRITES_PATH, "Kestrova: sprites", "none;none;quit", 3, SpritesDrawn},
    {"Shapes", SHAPES_PATH, "Kestrova: shapes", "none;quit", 2, ShapesDrawn},
    {"Vector", VECTOR_PATH, "Kestrova: vector", "none;quit", 2, VectorDrawn},
};

class Example : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(Example, DrawsOneFramePerEventAndExitsCleanly) {
    const ExampleCase& c = GetParam();
    const std::string events = c.events;
    const int frames = c.frames;
    const std::string dir = MakeTempDir();
    const std::string log = dir + "/calls.log";
    const std::string dump = dir + "/frame.raw";
    const ProcessResult result =
        RunProcess(c.program, {{"LD_PRELOAD", SHIM_PATH},
                               {"SHIM_LOG", log},
                               {"SHIM_EVENTS", events},
                               {"SHIM_DUMP", dump},
                               {"SHIM_DUMP_CALL", std::to_string(frames)}});
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");

    const std::vector<std::string> calls = ReadLines(log);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].rfind("SDL_CreateWindow \"" + std::string(c.title) + "\"", 0), 0u)
        << calls[1];
    EXPECT_NE(calls[1].find(" w=640 h=480 "), std::string::npos) << calls[1];
    EXPECT_EQ(CountFrames(calls), frames);
    EXPECT_EQ(calls.back(), "SDL_Quit");

    const Frame frame{ReadFrameDump(dump)};
    ASSERT_EQ(frame.words.size(), size_t{kWidth} * kHeight);
    c.check(frame);
}

INSTANTIATE_TEST_SUITE_P(Examples, Example, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
