// Differential fuzz target for wrapped and aligned text: random bytes (malformed UTF-8 and all)
// wrapped to random and extreme widths, at random and extreme positions, in each alignment.
// The built-in font's DrawText against the reference from the rules (glyph art, Unicode's table
// of well-formed UTF-8, the wrapping and alignment rules), its TextBox holding every pixel; and
// CFont's wrapped Draw against its lines drawn one by one, its Measure box holding them. Any
// difference, any write outside the surface, or any sanitizer report aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <kestrova/text/font.h>
#include "coordinate.h"
#include "reference_text.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

[[noreturn]] void Differ(const char* what, size_t bytes, int x, int y, int width, int align) {
    std::fprintf(stderr, "%s: %zu bytes at (%d, %d), width %d, align %d\n", what, bytes, x, y,
                 width, align);
    std::abort();
}

// A wrapping width: none, a few cells, raw bits, or near either end of the int range.
int Width(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: return data.ConsumeIntegralInRange(-2, 200);
        case 1: return data.ConsumeIntegral<int>();
        case 2: return INT_MAX - data.ConsumeIntegralInRange(0, 1 << 12);
        default: return INT_MIN + data.ConsumeIntegralInRange(0, 1 << 12);
    }
}

// The built-in font: the reference's pixels, each once, inside the box moved to (x, y).
void BuiltIn(FuzzedDataProvider& data, int x, int y, int width, CAlign align) {
    const int w = data.ConsumeIntegralInRange(1, 40), h = data.ConsumeIntegralInRange(1, 40);
    const int scale = data.ConsumeBool() ? data.ConsumeIntegralInRange(1, 3)
                                         : data.ConsumeIntegralInRange(1, INT_MAX);
    const ClipCase clip = FuzzedClip(data, w, h);
    const std::string text = data.ConsumeRemainingBytesAsString().c_str();  // up to its first 0

    Canvas canvas(w, h);
    if (clip.set) canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
    canvas.screen.SetBlend(CBlend::kAdd);
    canvas.screen.DrawText(x, y, width, align, text.c_str(), Canvas::kTally, scale);
    const int a = static_cast<int>(align);
    if (!canvas.GuardsIntact()) Differ("wrote outside", text.size(), x, y, width, a);
    const std::map<Pixel, int> written = canvas.Tally();
    if (written != ReferenceText(x, y, width, align, text, scale, clip, w, h))
        Differ("DrawText", text.size(), x, y, width, a);
    // A box held to the int range (cells of huge scales) holds no promise.
    const CRect box = CSurface::TextBox(width, align, text.c_str(), scale);
    if (box.x == INT_MIN || box.w == INT_MAX || box.h == INT_MAX) return;
    for (const auto& entry : written) {
        const long long px = entry.first.first - x, py = entry.first.second - y;
        if (px < box.x || px >= 1LL * box.x + box.w || py < box.y || py >= 1LL * box.y + box.h)
            Differ("a pixel outside TextBox", text.size(), x, y, width, a);
    }
}

// CFont: its wrapped Draw as the one-line Draw of each reference line at its place.
void TrueType(FuzzedDataProvider& data, int x, int y, int width, CAlign align) {
    static CFont font = [] {
        CFont loaded;
        if (!loaded.Load(kDejaVu, 11)) std::abort();
        return loaded;
    }();
    constexpr int kW = 48, kH = 32;
    // Short texts: wrapping measures each line as it grows.
    const std::string text = data.ConsumeRandomLengthString(48).c_str();
    const int a = static_cast<int>(align);
    const auto widthOf = [&](const std::string& line) {
        int lw = 0;
        if (!font.Measure(line.c_str(), &lw, nullptr))
            Differ("Measure failed", text.size(), x, y, width, a);
        return lw;
    };
    // The lines by the rules: the text's pieces (ReferencePiece), ' ' and '\n' standing for
    // themselves among the reference's cells and any other piece for 1000 + its index.
    std::vector<std::string> pieces;
    std::vector<long> cells;
    for (size_t i = 0; i < text.size();) {
        const size_t length = ReferencePiece(text, i).first;
        pieces.push_back(text.substr(i, length));
        cells.push_back(text[i] == ' ' || text[i] == '\n'
                            ? text[i]
                            : 1000 + static_cast<long>(pieces.size() - 1));
        i += length;
    }
    const auto join = [&](const std::vector<long>& run, size_t from, size_t to) {
        std::string s;
        for (size_t j = from; j < to; ++j)
            s += run[j] >= 1000 ? pieces[static_cast<size_t>(run[j] - 1000)]
                                : std::string(1, static_cast<char>(run[j]));
        return s;
    };
    std::vector<std::string> lines;
    if (!text.empty())
        for (const auto& line : ReferenceParagraphs(
                 cells, [&](const std::vector<long>&paragraph, long long i) -> long long {
                     if (width <= 0) return 0;
                     const auto from = static_cast<size_t>(i);
                     size_t k = 1;
                     while (from + k < paragraph.size() &&
                            widthOf(join(paragraph, from, from + k + 1)) <= width)
                         ++k;
                     return static_cast<long long>(k);
                 }))
            lines.push_back(join(line, 0, line.size()));
    long long widest = 0;
    for (const std::string& line : lines) widest = std::max<long long>(widest, widthOf(line));
    const long long area = width > 0 ? width : widest;

    Canvas ours(kW, kH), expected(kW, kH);
    if (!font.Draw(ours.screen, x, y, width, align, text.c_str(), CColor(255, 255, 255, 255)))
        Differ("Draw failed", text.size(), x, y, width, a);
    for (size_t i = 0; i < lines.size(); ++i) {
        const long long lx = x + ReferenceOffset(align, area, widthOf(lines[i]));
        const long long ly = y + static_cast<long long>(i) * font.Height();
        if (lines[i].empty() || lx < INT_MIN || lx > INT_MAX || ly < INT_MIN || ly > INT_MAX)
            continue;
        font.Draw(expected.screen, static_cast<int>(lx), static_cast<int>(ly), lines[i].c_str(),
                  CColor(255, 255, 255, 255));
    }
    if (!ours.GuardsIntact()) Differ("wrote outside", text.size(), x, y, width, a);
    if (!std::equal(ours.screen.pixels, ours.screen.pixels + kW * kH, expected.screen.pixels))
        Differ("CFont::Draw", text.size(), x, y, width, a);
    CRect box{};
    if (!font.Measure(width, align, text.c_str(), &box))
        Differ("Measure failed", text.size(), x, y, width, a);
    for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px)
            if (ours.screen.pixels[py * kW + px] != Canvas::kBlank &&
                !(px - 1LL * x >= box.x && px - 1LL * x < 1LL * box.x + box.w &&
                  py - 1LL * y >= box.y && py - 1LL * y < 1LL * box.y + box.h))
                Differ("a pixel outside Measure's box", text.size(), x, y, width, a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const bool trueType = data.ConsumeBool();
    const int x = Coordinate(data, 40), y = Coordinate(data, 40);
    const int width = Width(data);
    const CAlign align = static_cast<CAlign>(data.ConsumeIntegralInRange(0, 2));
    if (trueType)
        TrueType(data, x, y, width, align);
    else
        BuiltIn(data, x, y, width, align);
    return 0;
}
