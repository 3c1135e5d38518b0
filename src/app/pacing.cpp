#include <kestrova/app/pacing.h>

#include <algorithm>
#include <limits>

#include <kestrova/app/system.h>

namespace {

Uint64 SystemCounter() { return gSystem.PerformanceCounter(); }
Uint64 SystemFrequency() { return gSystem.PerformanceFrequency(); }
void SystemWait(Uint32 ms) { gSystem.Delay(ms); }

// Ticks as milliseconds, in double precision, rounded once to single precision.
float ToMs(Uint64 ticks, Uint64 frequency) {
    return static_cast<float>(static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency));
}

}  // namespace

CFrameClock SystemClock() { return {SystemCounter, SystemFrequency, SystemWait}; }

// ---- CFrameLimiter

CFrameLimiter::CFrameLimiter(int framesPerSecond, CFrameClock clock)
    : clock(clock),
      rate(std::clamp(framesPerSecond, 0, kMaxRate)),
      frequency(std::max<Uint64>(clock.frequency(), 1)),
      tolerance(
          std::max(rate > 0 ? frequency / static_cast<Uint64>(rate) / 2 : 0, frequency / 500)),
      start(clock.counter()) {}

Uint64 CFrameLimiter::Deadline(Uint64 n) const {
    const Uint64 r = static_cast<Uint64>(rate);
    return start + n / r * frequency + n % r * frequency / r;
}

void CFrameLimiter::Wait() {
    if (rate == 0) return;
    Uint64 now = clock.counter();
    const Uint64 deadline = Deadline(++frames);
    if (now >= deadline) {
        // Late. By more than the tolerance: a stall, after which the schedule starts afresh.
        if (now - deadline > tolerance) {
            start = now;
            frames = 0;
        }
        return;
    }
    // The wait's resolution is a millisecond: round up, so one wait is usually enough.
    while (now < deadline) {
        const Uint64 left = deadline - now;  // at most a frame and a tick: no overflow below
        const Uint64 ms = (left * 1000 + frequency - 1) / frequency;
        clock.wait(static_cast<Uint32>(std::min<Uint64>(ms, std::numeric_limits<Uint32>::max())));
        now = clock.counter();
    }
}

void CFrameLimiter::Reset() {
    start = clock.counter();
    frames = 0;
}

int CFrameLimiter::Rate() const { return rate; }

// ---- CFixedStep

CFixedStep::CFixedStep(int updatesPerSecond, int maxUpdates, CFrameClock clock)
    : clock(clock),
      rate(std::clamp(updatesPerSecond, 1, kMaxRate)),
      maxUpdates(std::clamp(maxUpdates, 1, kMaxUpdates)),
      frequency(std::max<Uint64>(clock.frequency(), 1)) {}

int CFixedStep::Advance() {
    const Uint64 now = clock.counter();
    if (!started) {
        started = true;
        last = now;
        return 0;
    }
    const Uint64 elapsed = now - last;
    last = now;
    // Whole seconds apart, so that the products below stay small.
    const Uint64 seconds = elapsed / frequency;
    if (seconds >= static_cast<Uint64>(maxUpdates)) return maxUpdates;  // more than enough
    const Uint64 total = pending + elapsed % frequency * static_cast<Uint64>(rate);
    const Uint64 due = seconds * static_cast<Uint64>(rate) + total / frequency;
    pending = total % frequency;
    return static_cast<int>(std::min<Uint64>(due, static_cast<Uint64>(maxUpdates)));
}

float CFixedStep::Fraction() const {
    const float fraction =
        static_cast<float>(static_cast<double>(pending) / static_cast<double>(frequency));
    // A fraction a hair below 1 could round up to 1 in single precision.
    return fraction < 1.0f ? fraction : 0x1.fffffep-1f;
}

float CFixedStep::StepSeconds() const { return 1.0f / static_cast<float>(rate); }

// ---- CFrameStats

CFrameStats::CFrameStats(int window, CFrameClock clock)
    : clock(clock),
      window(std::clamp(window, 1, kMaxWindow)),
      frequency(std::max<Uint64>(clock.frequency(), 1)) {}

void CFrameStats::Mark() {
    const Uint64 now = clock.counter();
    if (!started) {
        started = true;
        last = now;
        return;
    }
    // Each time is held so that the window's sum cannot overflow.
    constexpr Uint64 kLongest = std::numeric_limits<Uint64>::max() / kMaxWindow;
    const Uint64 frame = std::min(now - last, kLongest);
    last = now;
    if (count == window) sum -= ticks[next];
    ticks[next] = frame;
    sum += frame;
    next = (next + 1) % window;
    count = std::min(count + 1, window);
}

int CFrameStats::Count() const { return count; }

float CFrameStats::LastMs() const {
    return count == 0 ? 0.0f : ToMs(ticks[(next + window - 1) % window], frequency);
}

float CFrameStats::MeanMs() const {
    return count == 0 ? 0.0f
                      : static_cast<float>(static_cast<double>(sum) * 1000.0 /
                                           static_cast<double>(frequency) / count);
}

float CFrameStats::WorstMs() const {
    Uint64 worst = 0;
    for (int i = 0; i < count; ++i) worst = std::max(worst, ticks[i]);
    return ToMs(worst, frequency);
}
