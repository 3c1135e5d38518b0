// Golden-frame tests of the examples through Kestrova::testing, as a user's tests of their own
// program would be: each example replays its recording (tests/recordings/, made by
// scripts/recordings.sh) for some frames and its frame is compared with tests/golden/. One check
// is made to fail on purpose, against a golden frame with one pixel moved, to show the report
// and the difference image. KESTROVA_UPDATE_GOLDEN=1 rewrites the golden files instead.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <kestrova/app/recording.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/save.h>
#include <kestrova/testing/golden.h>

#include "process.h"

namespace {

const std::string kSource = SOURCE_DIR;

// The name picks both files, the .krec recording and the .png golden frame, so a new entry needs
// that pair under tests/recordings and tests/golden; frames is the count handed to CheckReplay.
struct Golden {
    const char* name;
    const char* program;
    int frames;
};

const Golden kGoldens[] = {
    {"follow", FOLLOW_PATH, 24},
    {"edges", EDGES_PATH, 6},
    {"input", INPUT_PATH, 30},
    {"breakout", BREAKOUT_PATH, 100},
};

TEST(Golden, EveryExampleDrawsItsGoldenFrame) {
    for (const Golden& golden : kGoldens) {
        const std::string recording = kSource + "/tests/recordings/" + golden.name + ".krec";
        const std::string png = kSource + "/tests/golden/" + golden.name + ".png";
        // No mode is passed, so CheckReplay's default applies here. The checks below use EXPECT,
        // so one differing example does not keep the rest from being compared.
        const CGoldenResult result =
            CheckReplay(golden.program, recording.c_str(), golden.frames, png.c_str());
        EXPECT_TRUE(result.passed) << golden.name << ": " << result.message;
        EXPECT_EQ(result.differing, 0);
    }
}

// The pixels of a PNG file, as 0xAARRGGBB words; empty when it cannot be read.
std::vector<CColor> Load(const std::string& path, int* width) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // Whatever layout the PNG decodes to, the conversion gives 32-bit 0xAARRGGBB words, which the
    // cast below relies on.
    SDL_Surface* image =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    // The converted image is a surface of its own, so the loaded one can go now; SDL_FreeSurface
    // ignores null, which covers a failed load.
    SDL_FreeSurface(loaded);
    std::vector<CColor> pixels;
    if (!image) return pixels;
    *width = image->w;
    // The pitch is in bytes and may include padding after each row, hence pitch / 4 words per row
    // instead of the width.
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x)
            pixels.push_back(
                CColor(static_cast<const Uint32*>(image->pixels)[y * image->pitch / 4 + x]));
    SDL_FreeSurface(image);
    return pixels;
}

// The golden frame is first written from the replay itself into a temporary folder, so the only
// differences in the later comparison are those made here, and the files in tests/golden stay
// untouched.
TEST(Golden, AMovedPixelFailsWithTheReportAndTheDifferenceImage) {
    const std::string folder = MakeTempDir();
    const std::string png = folder + "/follow.png";
    const std::string recording = kSource + "/tests/recordings/follow.krec";
    ASSERT_TRUE(
        CheckReplay(FOLLOW_PATH, recording.c_str(), 24, png.c_str(), CGoldenMode::kUpdate).passed);
    // Move one arrow pixel that has the background to its right one pixel to the right.
    int width = 0;
    std::vector<CColor> pixels = Load(png, &width);
    ASSERT_EQ(pixels.size(), 640u * 480u);
    const CColor background = pixels[0];
    size_t moved = 0;
    // The scan takes the first such pixel in row order. Testing moved + 1 first keeps both reads
    // in range; with no match the loop stops at the last index, which the assertion below catches.
    while (moved + 1 < pixels.size() &&
           !(pixels[moved] != background && pixels[moved + 1] == background))
        ++moved;
    ASSERT_LT(moved + 1, pixels.size());
    const CColor ink = pixels[moved];
    // The golden frame now has background at moved and ink at moved + 1, while the replay still
    // draws them the other way round: one moved pixel makes two differing ones.
    pixels[moved + 1] = ink;
    pixels[moved] = background;
    ASSERT_TRUE(SavePNG(pixels.data(), 640, 480, png.c_str()));

    const CGoldenResult result =
        CheckReplay(FOLLOW_PATH, recording.c_str(), 24, png.c_str(), CGoldenMode::kCompare);
    std::cout << "The report of a frame with a moved pixel:\n" << result.message << "\n";
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.differing, 2);
    // Back from a row-major index to coordinates: index 70410 is x 10, y 110, as 110 * 640 =
    // 70400.
    const int x = static_cast<int>(moved % 640), y = static_cast<int>(moved / 640);
    EXPECT_EQ(result.firstX, x);
    EXPECT_EQ(result.firstY, y);
    char line[96];
    std::snprintf(line, sizeof line, "(%d, %d): expected 0x%08X, actual 0x%08X", x, y,
                  static_cast<unsigned>(background.Word()), static_cast<unsigned>(ink.Word()));
    EXPECT_NE(result.message.find(line), std::string::npos) << result.message;
    // The right-hand neighbour has the two colours exchanged: ink expected, background actual.
    std::snprintf(line, sizeof line, "(%d, %d): expected 0x%08X, actual 0x%08X", x + 1, y,
                  static_cast<unsigned>(ink.Word()), static_cast<unsigned>(background.Word()));
    EXPECT_NE(result.message.find(line), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("in 2 of 307200 pixels"), std::string::npos) << result.message;

    // The frame as it is, and the difference: magenta where they differ, the golden dimmed
    // elsewhere.
    EXPECT_EQ(result.actualPath, folder + "/follow.actual.png");
    EXPECT_EQ(result.diffPath, folder + "/follow.diff.png");
    int actualWidth = 0, diffWidth = 0;
    const std::vector<CColor> actual = Load(result.actualPath, &actualWidth);
    const std::vector<CColor> diff = Load(result.diffPath, &diffWidth);
    ASSERT_EQ(actual.size(), pixels.size());
    ASSERT_EQ(diff.size(), pixels.size());
    EXPECT_EQ(actual[moved], ink);
    EXPECT_EQ(actual[moved + 1], background);
    const CColor magenta(255, 0, 255, 255);
    size_t marked = 0;
    // Together with the two checks after it, a count of two shows that no other pixel is marked.
    for (size_t i = 0; i < diff.size(); ++i) marked += diff[i] == magenta;
    EXPECT_EQ(marked, 2u);
    EXPECT_EQ(diff[moved], magenta);
    EXPECT_EQ(diff[moved + 1], magenta);
    // The scan never moves pixel 0, which is background itself, so it shows the dimming: each
    // colour channel divided by 4 with the fraction dropped, 255 giving 63, and alpha set to 255.
    EXPECT_EQ(diff[0], CColor(background.r / 4, background.g / 4, background.b / 4, 255));

    // Written anew, the golden frame matches again, and the two files go.
    ASSERT_TRUE(
        CheckReplay(FOLLOW_PATH, recording.c_str(), 24, png.c_str(), CGoldenMode::kUpdate).passed);
    const CGoldenResult again =
        CheckReplay(FOLLOW_PATH, recording.c_str(), 24, png.c_str(), CGoldenMode::kCompare);
    EXPECT_TRUE(again.passed) << again.message;
    // The paths come from the failed comparison above; a null from fopen shows that the passing
    // one removed its files.
    EXPECT_EQ(std::fopen(result.actualPath.c_str(), "rb"), nullptr);
    EXPECT_EQ(std::fopen(result.diffPath.c_str(), "rb"), nullptr);
}

TEST(Golden, AMissingGoldenAnotherSizeOrAFailedRunIsReported) {
    const std::string folder = MakeTempDir();
    // Six pixels serve as 3 x 2 and as 2 x 3, so the size check below differs in shape alone, not
    // in the number of pixels.
    const CColor pixels[6] = {};
    const CGoldenResult missing =
        CompareWithGolden(pixels, 3, 2, (folder + "/none.png").c_str(), CGoldenMode::kCompare);
    EXPECT_FALSE(missing.passed);
    EXPECT_NE(missing.message.find("cannot read the golden frame " + folder + "/none.png"),
              std::string::npos)
        << missing.message;
    EXPECT_NE(missing.message.find("KESTROVA_UPDATE_GOLDEN=1 writes it"), std::string::npos);
    EXPECT_EQ(missing.actualPath, folder + "/none.actual.png");

    ASSERT_TRUE(
        CompareWithGolden(pixels, 3, 2, (folder + "/small.png").c_str(), CGoldenMode::kUpdate)
            .passed);
    const CGoldenResult other =
        CompareWithGolden(pixels, 2, 3, (folder + "/small.png").c_str(), CGoldenMode::kCompare);
    EXPECT_FALSE(other.passed);
    EXPECT_NE(
        other.message.find("the frame is 2 x 3, the golden frame " + folder + "/small.png 3 x 2"),
        std::string::npos)
        << other.message;
    // The mismatch above must have left the golden file as it was, since the original size still
    // matches.
    EXPECT_TRUE(
        CompareWithGolden(pixels, 3, 2, (folder + "/small.png").c_str(), CGoldenMode::kCompare)
            .passed);
    EXPECT_FALSE(CompareWithGolden(nullptr, 3, 2, (folder + "/small.png").c_str()).passed);

    // A PNG stands in for the recording, so the program refuses it, and the report must carry both
    // its exit status and its own output.
    const CGoldenResult refused =
        CheckReplay(FOLLOW_PATH, (folder + "/small.png").c_str(), 5,
                    (folder + "/follow.png").c_str(), CGoldenMode::kCompare);
    EXPECT_FALSE(refused.passed);
    EXPECT_NE(refused.message.find("ended with status 2; it wrote:\n"), std::string::npos)
        << refused.message;
    EXPECT_NE(refused.message.find("not a Kestrova recording"), std::string::npos)
        << refused.message;
}

// A frame beyond the recording's last is refused before the program runs, with the count of its
// frames: the replay would stop at its last frame, and the check pass on a frame never drawn.
TEST(Golden, AFrameBeyondTheRecordingFailsSayingHowManyItHolds) {
    const std::string folder = MakeTempDir();
    const std::string recording = kSource + "/tests/recordings/follow.krec";
    Uint64 frames = 0;
    ASSERT_TRUE(RecordingFrames(recording.c_str(), &frames));
    ASSERT_GT(frames, 24u);
    const std::string png = folder + "/last.png";
    const int last = static_cast<int>(frames);
    EXPECT_TRUE(CheckReplay(FOLLOW_PATH, recording.c_str(), last, png.c_str(), CGoldenMode::kUpdate)
                    .passed);
    for (const int beyond : {last + 1, 100000}) {
        const CGoldenResult result =
            CheckReplay(FOLLOW_PATH, recording.c_str(), beyond, png.c_str(), CGoldenMode::kUpdate);
        EXPECT_FALSE(result.passed);
        EXPECT_EQ(result.message, "the recording " + recording + " has " + std::to_string(frames) +
                                      " frames: frame " + std::to_string(beyond) +
                                      " cannot be replayed");
    }
}

// The program runs headless whatever drivers the caller's environment names.
TEST(Golden, TheProgramRunsHeadlessWhateverTheCallerSets) {
    const std::string folder = MakeTempDir();
    const std::string recording = kSource + "/tests/recordings/follow.krec";
    // A copy of the tree's golden frame: the check of every example writes beside the tree's own.
    const std::string png = folder + "/follow.png";
    {
        std::ifstream in(kSource + "/tests/golden/follow.png", std::ios::binary);
        std::ofstream out(png, std::ios::binary);
        out << in.rdbuf();
        ASSERT_TRUE(in && out);
    }
    for (const char* driver : {"x11", "no-such-driver"}) {
        ChangedVariables variables;
        variables.Set("SDL_VIDEODRIVER", driver);
        variables.Set("SDL_RENDER_DRIVER", "no-such-renderer");
        const CGoldenResult result = CheckReplay(FOLLOW_PATH, recording.c_str(), 24, png.c_str());
        EXPECT_TRUE(result.passed) << driver << ": " << result.message;
    }
}

}  // namespace
