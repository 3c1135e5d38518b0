#include <gtest/gtest.h>

#include <SDL.h>

#include <kestrova/app/system.h>

namespace {

// gSystem reset before each test, with SDL's event queue running headless.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        gSystem = CSystem();
    }
    void TearDown() override { SDL_Quit(); }

    static void Push(Uint32 type, int x = 0, int y = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
};

TEST_F(SystemTest, StartsWithMouseAtOriginAndNoQuit) {
    EXPECT_EQ(gSystem.mouseX, 0);
    EXPECT_EQ(gSystem.mouseY, 0);
    EXPECT_FALSE(gSystem.QuitRequested());
}

TEST_F(SystemTest, EmptyQueueChangesNothing) {
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 0);
    EXPECT_FALSE(gSystem.QuitRequested());
}

TEST_F(SystemTest, TakesOneEventPerCallInQueueOrder) {
    Push(SDL_MOUSEMOTION, 10, 20);
    Push(SDL_MOUSEMOTION, 30, 40);
    Push(SDL_QUIT);
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 10);
    EXPECT_EQ(gSystem.mouseY, 20);
    EXPECT_FALSE(gSystem.QuitRequested());
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 30);
    EXPECT_EQ(gSystem.mouseY, 40);
    EXPECT_FALSE(gSystem.QuitRequested());
    gSystem.PollEvent();
    EXPECT_TRUE(gSystem.QuitRequested());
}

TEST_F(SystemTest, OtherEventsAreTakenAndDropped) {
    Push(SDL_KEYDOWN);
    Push(SDL_MOUSEMOTION, 5, 6);
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 0);
    EXPECT_FALSE(gSystem.QuitRequested());
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 5);
}

TEST_F(SystemTest, QuitStaysRequested) {
    Push(SDL_QUIT);
    Push(SDL_MOUSEMOTION, 7, 8);
    gSystem.PollEvent();
    gSystem.PollEvent();
    gSystem.PollEvent();
    EXPECT_TRUE(gSystem.QuitRequested());
    EXPECT_EQ(gSystem.mouseX, 7);
}

TEST_F(SystemTest, StopwatchStartsNearZero) {
    gSystem.StartTimer();
    const float elapsed = gSystem.ElapsedMs();
    EXPECT_GE(elapsed, 0.0f);
    EXPECT_LT(elapsed, 100.0f);
    gSystem.Delay(30);
    EXPECT_GE(gSystem.ElapsedMs(), 29.0f);
}

TEST_F(SystemTest, StopwatchBeforeStartMeasuresFromZero) {
    const double expected = static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
                            static_cast<double>(SDL_GetPerformanceFrequency());
    EXPECT_NEAR(gSystem.ElapsedMs(), expected, expected * 1e-6 + 100.0);
}

struct TicksCase {
    const char* name;
    friend void PrintTo(const TicksCase& c, std::ostream* os) { *os << c.name; }
    Uint64 ticks, frequency;
    float ms;
};

// The ticks are rounded to single precision before they are scaled.
const TicksCase kTicks[] = {
    {"Zero", 0, 1000000000, 0.0f},
    {"OneSecondInNanoseconds", 1000000000, 1000000000, 1000.0f},
    {"MicrosecondCounter", 1500, 1000000, 1.5f},
    {"ExactUpTo2To24", 16777216, 1000, 16777216.0f},
    // 2^24 + 1 ticks is not a float: it becomes 2^24 before scaling.
    {"BeyondTwoTo24RoundsTheTicks", 16777217, 1000, 16777216.0f},
    // 2^24 + 3 rounds to 2^24 + 4 (ties to even), not to the nearer quotient 2^24 + 3.
    {"TiesToEvenInTheTicks", 16777219, 1000, 16777220.0f},
};

class TicksTable : public ::testing::TestWithParam<TicksCase> {};

TEST_P(TicksTable, ConvertsTicksToMilliseconds) {
    const TicksCase& c = GetParam();
    EXPECT_EQ(TicksToMs(c.ticks, c.frequency), c.ms);
}

INSTANTIATE_TEST_SUITE_P(Stopwatch, TicksTable, ::testing::ValuesIn(kTicks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
