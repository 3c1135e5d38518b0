// Line timing: 4000 random on-screen lines drawn with DrawLine into a 640 × 480 array, timed
// over many passes; one source for the native build and the WebAssembly build, so that
// scripts/web.sh bench can run both in one go and report their ratio.
//
// The lines are the same on every platform: they come from a generator written here, not from
// the standard library's distributions, whose results differ from one library to another. The
// program prints one line, "lines 4000 passes P median_us T checksum C": the median time of a
// pass in microseconds and a checksum of the pixels after the last pass, which shows that both
// builds drew the same pixels.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kLines = 4000;
constexpr int kWarmUpPasses = 20;
constexpr int kPasses = 301;
constexpr uint32_t kSeed = 1;

struct Line {
    int x0, y0, x1, y1;
};

// xorshift32: small, fast and the same everywhere.
class CRandom {
public:
    explicit CRandom(uint32_t seed) : state_(seed) {}
    // A value in 0 … bound − 1 (bound > 0; the slight bias of the remainder does not matter here).
    int Below(int bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ % static_cast<uint32_t>(bound));
    }

private:
    uint32_t state_;
};

std::vector<Line> RandomLines() {
    CRandom random(kSeed);
    std::vector<Line> lines(kLines);
    for (Line& l : lines) {
        l.x0 = random.Below(kWidth);
        l.y0 = random.Below(kHeight);
        l.x1 = random.Below(kWidth);
        l.y1 = random.Below(kHeight);
    }
    return lines;
}

// One pass: every line once, in one colour.
void DrawPass(CScreen& screen, const std::vector<Line>& lines, CColor color) {
    for (const Line& l : lines) screen.DrawLine(l.x0, l.y0, l.x1, l.y1, color);
}

// Each pass is a call of its own, made through a pointer that no optimiser can see through:
// V8 swaps in its optimised code for a WebAssembly function only when the function is called
// again, so a pass folded into main would be timed in V8's baseline compiler all along.
void (*volatile gDrawPass)(CScreen&, const std::vector<Line>&, CColor) = DrawPass;

// FNV-1a over the pixel words.
uint32_t Checksum(const CColor* pixels, size_t count) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < count; ++i) hash = (hash ^ pixels[i].Word()) * 16777619u;
    return hash;
}

}  // namespace

int main(int, char*[]) {
    constexpr size_t kCount = size_t{kWidth} * kHeight;
    constexpr std::align_val_t kAlignment{CScreen::kPixelAlignment};
    // The array alone, laid out as CreateFramebuffer lays it out; no window is needed to draw.
    CScreen screen;
    screen.width = kWidth;
    screen.height = kHeight;
    screen.pixels = static_cast<CColor*>(::operator new(kCount * sizeof(CColor), kAlignment));
    std::fill_n(screen.pixels, kCount, CColor{});

    const std::vector<Line> lines = RandomLines();
    const CColor colors[] = {CColor(0, 255, 255, 255), CColor(255, 200, 0, 255)};
    std::vector<double> micros;
    for (int pass = 0; pass < kWarmUpPasses + kPasses; ++pass) {
        const CColor color = colors[pass % 2];
        const auto start = std::chrono::steady_clock::now();
        gDrawPass(screen, lines, color);
        const auto stop = std::chrono::steady_clock::now();
        if (pass >= kWarmUpPasses)
            micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    std::nth_element(micros.begin(), micros.begin() + kPasses / 2, micros.end());

    std::printf("lines %d passes %d median_us %.1f checksum 0x%08x\n", kLines, kPasses,
                micros[kPasses / 2], static_cast<unsigned>(Checksum(screen.pixels, kCount)));
    ::operator delete(screen.pixels, kAlignment);
    return 0;
}
