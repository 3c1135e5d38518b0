#include <gtest/gtest.h>
#include <kestrova/testing/golden.h>

// MYGAME_PATH is the program, MYGAME_TESTS this folder: absolute paths, from CMake below.
TEST(MyGame, TitleScreen) {
    const CGoldenResult result = CheckReplay(MYGAME_PATH, MYGAME_TESTS "/recordings/title.krec",
                                             120, MYGAME_TESTS "/golden/title.png");
    EXPECT_TRUE(result.passed) << result.message;
}
