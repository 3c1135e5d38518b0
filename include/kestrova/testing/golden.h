#pragma once

#include <string>

#include <kestrova/raster/color.h>

// Golden-frame checks for tests of programs written with the toolkit (the library target
// Kestrova::testing). Plain functions that return a result with a message, for GoogleTest or
// any other framework:
//
//   const CGoldenResult result = CheckReplay(MYGAME_PATH, "tests/recordings/title.krec", 120,
//                                            "tests/golden/title.png");
//   EXPECT_TRUE(result.passed) << result.message;
//
// A frame matches its golden PNG when both have the same size and every pixel, alpha included,
// is the same 32-bit colour. On a mismatch two files are written next to the golden one, for
// golden "name.png": "name.actual.png" (the frame as it is) and "name.diff.png" (the golden frame
// dimmed to a quarter, each differing pixel in opaque magenta); a later match removes both.
//
// In the update mode the frame is written as the golden file instead (replacing it) and the
// check passes; kFromEnvironment, the default, is the update mode when the environment variable
// KESTROVA_UPDATE_GOLDEN is "1" and the compare mode otherwise. The toolkit itself reads no
// environment variable: only this library does, and only this one.
enum class CGoldenMode { kFromEnvironment, kCompare, kUpdate };

// What a check found.
struct CGoldenResult {
    bool passed = false;
    // One line saying what happened; on a mismatch, the count, the first differing pixels, one
    // a line ("(x, y): expected 0xAARRGGBB, actual 0xAARRGGBB") and the files written.
    std::string message;
    long long differing = 0;       // pixels that differ (all of them when the sizes differ)
    int firstX = -1, firstY = -1;  // the first differing pixel in row order; -1 when none
    std::string actualPath;        // the files written on a mismatch; empty otherwise
    std::string diffPath;
};

// The most differing pixels a message lists.
constexpr int kGoldenListed = 10;

// Compares width × height colours, row-major (as gScreen.pixels), with the PNG at goldenPath
// (read as CImage::Load reads it: PNG, BMP, JPEG or QOI, converted to ARGB8888). Fails, with the
// reason, when the golden file cannot be read (the message says how to write it) or its size
// differs; both write the actual frame next to it.
CGoldenResult CompareWithGolden(const CColor* pixels, int width, int height, const char* goldenPath,
                                CGoldenMode mode = CGoldenMode::kFromEnvironment);

// Runs `program` (a path; on POSIX systems, through posix_spawn) with the arguments "--replay
// RECORDING --frames FRAMES --save-frame OUTPUT", which a program that reads its arguments with
// gRun (kestrova/app/run.h) takes, waits for it, and compares the frame it saved with the golden
// one as CompareWithGolden does. The program runs without a display, whatever the caller's
// environment says: SDL_VIDEODRIVER=dummy and SDL_RENDER_DRIVER=software replace those settings
// for it. Fails without running it when the recording holds fewer than `frames` frames (the
// message gives how many it holds: "the recording R has 408 frames: frame 100000 cannot be
// replayed"); fails, with its exit status and what it wrote, when the program does not exit
// with status 0 or saves no frame.
CGoldenResult CheckReplay(const char* program, const char* recording, int frames,
                          const char* goldenPath, CGoldenMode mode = CGoldenMode::kFromEnvironment);
