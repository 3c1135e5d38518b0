// Frame pacing against a scripted clock: the counter moves only when the test does work or the
// code waits, so every schedule is exact and nothing sleeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <kestrova/app/pacing.h>

namespace {

// A nanosecond counter. A wait moves it by the milliseconds asked for plus `lateness`, as an
// operating system's sleep does.
struct ScriptedClock {
    Uint64 now = 0;
    Uint64 frequency = 1000000000;
    Uint64 lateness = 0;        // ticks every wait oversleeps
    std::vector<Uint32> waits;  // every wait asked for, in ms

    void Work(Uint64 ticks) { now += ticks; }
};

ScriptedClock gClock;

CFrameClock Scripted() {
    return {[] { return gClock.now; }, [] { return gClock.frequency; },
            [](Uint32 ms) {
                gClock.waits.push_back(ms);
                gClock.now += Uint64{ms} * gClock.frequency / 1000 + gClock.lateness;
            }};
}

class Pacing : public ::testing::Test {
protected:
    void SetUp() override { gClock = ScriptedClock(); }
};

constexpr Uint64 kSecond = 1000000000;
constexpr Uint64 kMs = kSecond / 1000;
constexpr Uint64 kFrame60 = kSecond / 60;  // 16.67 ms, truncated

// ---- CFrameLimiter

struct LoadCase {
    const char* name;
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
    Uint64 (*work)(int frame, std::mt19937& random);  // ticks of work in frame `frame`
    Uint64 lateness;                                  // ticks each wait oversleeps
};

// Every load stays below the 16.67 ms budget.
const LoadCase kLoads[] = {
    {"NoWork", [](int, std::mt19937&) { return Uint64{0}; }, 0},
    {"NoWorkLateWaits", [](int, std::mt19937&) { return Uint64{0}; }, 2 * kMs},
    {"NearlyAFrame", [](int, std::mt19937&) { return 16 * kMs; }, 0},
    {"NearlyAFrameLateWaits", [](int, std::mt19937&) { return 16 * kMs; }, 3 * kMs},
    {"Alternating",
     [](int frame, std::mt19937&) { return frame % 2 ? Uint64{16500 * 1000} : kMs / 10; }, kMs},
    {"Random",
     [](int, std::mt19937& random) {
         return std::uniform_int_distribution<Uint64>(0, kFrame60 - 1)(random);
     },
     1500 * 1000},
};

class LimiterLoad : public Pacing, public ::testing::WithParamInterface<LoadCase> {};

// 1000 frames at 60 Hz take 1000/60 s, give or take a frame, whatever the work below a frame.
TEST_P(LimiterLoad, ThousandFramesTakeTheirTime) {
    const LoadCase& c = GetParam();
    gClock.lateness = c.lateness;
    std::mt19937 random(7);
    CFrameLimiter limiter(60, Scripted());
    for (int frame = 0; frame < 1000; ++frame) {
        gClock.Work(c.work(frame, random));
        limiter.Wait();
    }
    const double seconds = static_cast<double>(gClock.now) / kSecond;
    EXPECT_NEAR(seconds, 1000.0 / 60, 1.0 / 60);
}

INSTANTIATE_TEST_SUITE_P(Pacing, LimiterLoad, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pacing, LimiterWaitsForTheDeadlineNotAFixedPause) {
    CFrameLimiter limiter(60, Scripted());  // the schedule starts at 0
    gClock.Work(4 * kMs);
    limiter.Wait();  // 12.67 ms left, asked for as 13
    EXPECT_EQ(gClock.waits, std::vector<Uint32>{13});
    gClock.Work(10 * kMs);  // to 27 ms; the next deadline is 33.3 ms: 6.3 left
    limiter.Wait();
    EXPECT_EQ(gClock.waits, (std::vector<Uint32>{13, 7}));
    EXPECT_EQ(gClock.now, 34 * kMs);
}

// A limiter made long before its loop starts afresh at the first Wait.
TEST_F(Pacing, LimiterMadeEarlyStartsAtItsFirstWait) {
    CFrameLimiter limiter(60, Scripted());
    gClock.Work(3 * kSecond);
    limiter.Wait();
    EXPECT_TRUE(gClock.waits.empty());
    limiter.Wait();
    EXPECT_EQ(gClock.now, 3 * kSecond + 17 * kMs);
}

// A frame that ends a little late is not waited for; the following ones keep the schedule.
TEST_F(Pacing, LimiterKeepsTheScheduleAfterASmallOverrun) {
    CFrameLimiter limiter(100, Scripted());  // 10 ms frames
    gClock.Work(14 * kMs);                   // 4 ms late, less than half a frame
    limiter.Wait();
    EXPECT_TRUE(gClock.waits.empty());
    gClock.Work(1 * kMs);  // at 15 ms; the deadline stays at 20
    limiter.Wait();
    EXPECT_EQ(gClock.now, 20 * kMs);
}

// After a stall the schedule starts afresh: the frames that follow get their whole time.
TEST_F(Pacing, LimiterDoesNotRushAfterAStall) {
    CFrameLimiter limiter(60, Scripted());
    gClock.Work(kMs);
    limiter.Wait();
    gClock.Work(500 * kMs);  // a stall of 30 frames
    const Uint64 stallEnd = gClock.now;
    limiter.Wait();  // late: returns at once
    EXPECT_EQ(gClock.now, stallEnd);
    Uint64 previous = gClock.now;
    for (int frame = 0; frame < 10; ++frame) {
        gClock.Work(kMs);
        limiter.Wait();
        // A frame, give or take the millisecond the waits are rounded to.
        EXPECT_GE(gClock.now - previous, kFrame60 - kMs) << "frame " << frame << " after the stall";
        previous = gClock.now;
    }
    EXPECT_NEAR(static_cast<double>(gClock.now - stallEnd) / kSecond, 10.0 / 60, 1.0 / 60);
}

TEST_F(Pacing, LimiterResetStartsAfresh) {
    CFrameLimiter limiter(50, Scripted());
    gClock.Work(kSecond);  // a loading screen, say
    limiter.Reset();
    gClock.Work(5 * kMs);
    limiter.Wait();
    EXPECT_EQ(gClock.waits, std::vector<Uint32>{15});
    EXPECT_EQ(gClock.now, kSecond + 20 * kMs);
}

struct RateCase {
    const char* name;
    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }
    int asked, held;
};

const RateCase kRates[] = {
    {"Zero", 0, 0},
    {"Negative", -60, 0},
    {"IntMin", std::numeric_limits<int>::min(), 0},
    {"One", 1, 1},
    {"Largest", CFrameLimiter::kMaxRate, CFrameLimiter::kMaxRate},
    {"BeyondTheLargest", std::numeric_limits<int>::max(), CFrameLimiter::kMaxRate},
};

class LimiterRate : public Pacing, public ::testing::WithParamInterface<RateCase> {};

TEST_P(LimiterRate, IsHeldToItsRange) {
    CFrameLimiter limiter(GetParam().asked, Scripted());
    EXPECT_EQ(limiter.Rate(), GetParam().held);
    // 100 frames without work take 100 / rate seconds, or nothing without a limit.
    for (int frame = 0; frame < 100; ++frame) limiter.Wait();
    const Uint64 expected =
        GetParam().held ? 100 * kSecond / static_cast<Uint64>(GetParam().held) : 0;
    EXPECT_NEAR(static_cast<double>(gClock.now), static_cast<double>(expected), 1e-3 * kSecond);
}

INSTANTIATE_TEST_SUITE_P(Pacing, LimiterRate, ::testing::ValuesIn(kRates),
                         [](const auto& info) { return std::string(info.param.name); });

// A counter of a few ticks a second: waits are still whole milliseconds, deadlines exact.
TEST_F(Pacing, LimiterWithACoarseCounter) {
    gClock.frequency = 3;
    CFrameLimiter limiter(2, Scripted());  // deadlines 1.5, 3, 4.5, 6, 7.5 ticks: 1, 3, 4, 6, 7
    for (int frame = 0; frame < 5; ++frame) limiter.Wait();
    EXPECT_EQ(gClock.now, 7u);
}

// ---- CFixedStep

TEST_F(Pacing, FixedStepCountsTheStepsOfTheTimePassed) {
    CFixedStep step(60, 10, Scripted());
    EXPECT_EQ(step.Advance(), 0);  // starts the clock
    int updates = 0;
    // 144 frames a second for 10 s: 600 updates, 0 to 2 a frame, never more than due.
    for (int frame = 1; frame <= 1440; ++frame) {
        gClock.now = static_cast<Uint64>(frame) * kSecond / 144;
        const int due = step.Advance();
        EXPECT_LE(due, 1);
        updates += due;
        EXPECT_EQ(updates, static_cast<int>(gClock.now * 60 / kSecond)) << "frame " << frame;
    }
    EXPECT_EQ(updates, 600);
}

TEST_F(Pacing, FixedStepCatchesUpSlowFrames) {
    CFixedStep step(100, 10, Scripted());
    step.Advance();
    gClock.Work(35 * kMs);
    EXPECT_EQ(step.Advance(), 3);
    EXPECT_FLOAT_EQ(step.Fraction(), 0.5f);
    gClock.Work(5 * kMs);
    EXPECT_EQ(step.Advance(), 1);
    EXPECT_FLOAT_EQ(step.Fraction(), 0.0f);
    EXPECT_FLOAT_EQ(step.StepSeconds(), 0.01f);
}

// A stall runs at most maxUpdates; the whole steps beyond are dropped, the fraction kept.
TEST_F(Pacing, FixedStepCatchUpIsBounded) {
    CFixedStep step(100, 5, Scripted());
    step.Advance();
    gClock.Work(502 * kMs + 5 * kMs / 10);  // 50.25 steps
    EXPECT_EQ(step.Advance(), 5);
    EXPECT_FLOAT_EQ(step.Fraction(), 0.25f);
    gClock.Work(10 * kMs);
    EXPECT_EQ(step.Advance(), 1);  // the backlog is gone
    EXPECT_FLOAT_EQ(step.Fraction(), 0.25f);
}

TEST_F(Pacing, FixedStepAfterAnEnormousGap) {
    CFixedStep step(CFixedStep::kMaxRate, CFixedStep::kMaxUpdates, Scripted());
    step.Advance();
    gClock.now = std::numeric_limits<Uint64>::max();
    EXPECT_EQ(step.Advance(), CFixedStep::kMaxUpdates);
    EXPECT_GE(step.Fraction(), 0.0f);
    EXPECT_LT(step.Fraction(), 1.0f);
}

TEST_F(Pacing, FixedStepFractionStaysBelowOne) {
    CFixedStep step(1, 1, Scripted());
    step.Advance();
    gClock.Work(kSecond - 1);  // one tick short of a step: 0.999999999 rounds to 1 in a float
    EXPECT_EQ(step.Advance(), 0);
    EXPECT_LT(step.Fraction(), 1.0f);
    EXPECT_GT(step.Fraction(), 0.99f);
    gClock.Work(1);
    EXPECT_EQ(step.Advance(), 1);
    EXPECT_EQ(step.Fraction(), 0.0f);
}

TEST_F(Pacing, FixedStepArgumentsAreHeldToTheirRange) {
    CFixedStep step(0, -5, Scripted());  // 1 update a second, at most 1 a frame
    step.Advance();
    gClock.Work(10 * kSecond);
    EXPECT_EQ(step.Advance(), 1);
    EXPECT_FLOAT_EQ(step.StepSeconds(), 1.0f);
    CFixedStep fast(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), Scripted());
    fast.Advance();
    gClock.Work(kSecond);
    EXPECT_EQ(fast.Advance(), CFixedStep::kMaxUpdates);
    EXPECT_FLOAT_EQ(fast.StepSeconds(), 1.0f / CFixedStep::kMaxRate);
}

// ---- CFrameStats

TEST_F(Pacing, StatsOverTheWindow) {
    CFrameStats stats(3, Scripted());
    EXPECT_EQ(stats.Count(), 0);
    EXPECT_EQ(stats.LastMs(), 0.0f);
    EXPECT_EQ(stats.MeanMs(), 0.0f);
    EXPECT_EQ(stats.WorstMs(), 0.0f);
    stats.Mark();  // starts the clock
    EXPECT_EQ(stats.Count(), 0);
    struct Expected {
        Uint64 frameMs;
        int count;
        float last, mean, worst;
    };
    const Expected steps[] = {
        {10, 1, 10, 10, 10}, {40, 2, 40, 25, 40}, {10, 3, 10, 20, 40},
        {4, 3, 4, 18, 40},   {7, 3, 7, 7, 10},    {1, 3, 1, 4, 7},
    };
    for (const Expected& e : steps) {
        gClock.Work(e.frameMs * kMs);
        stats.Mark();
        EXPECT_EQ(stats.Count(), e.count) << "after a frame of " << e.frameMs;
        EXPECT_FLOAT_EQ(stats.LastMs(), e.last);
        EXPECT_FLOAT_EQ(stats.MeanMs(), e.mean);
        EXPECT_FLOAT_EQ(stats.WorstMs(), e.worst);
    }
}

TEST_F(Pacing, StatsHoldAnEnormousFrame) {
    CFrameStats stats(CFrameStats::kMaxWindow + 5, Scripted());
    stats.Mark();
    gClock.now = std::numeric_limits<Uint64>::max();
    stats.Mark();
    for (int frame = 0; frame < CFrameStats::kMaxWindow - 1; ++frame)
        stats.Mark();  // 0-tick frames
    EXPECT_EQ(stats.Count(), CFrameStats::kMaxWindow);
    EXPECT_GT(stats.WorstMs(), 0.0f);
    EXPECT_LE(stats.MeanMs(), stats.WorstMs());
    stats.Mark();  // the enormous frame leaves the window
    EXPECT_EQ(stats.WorstMs(), 0.0f);
    EXPECT_EQ(stats.MeanMs(), 0.0f);
}

TEST_F(Pacing, SystemClockReadsTheRealCounter) {
    const CFrameClock clock = SystemClock();
    EXPECT_GT(clock.frequency(), 0u);
    const Uint64 before = clock.counter();
    EXPECT_GE(clock.counter(), before);
}

}  // namespace
