// Fuzz target for font files: the bytes written to a file and loaded by CFont at a size of
// 1 … 48 pixels. A font Load takes has a line height and measures and draws lines (ASCII,
// accents, descenders, code points it may lack) inside their measured box, at least Height()
// tall, and inside the surface; one it refuses says why. Any crash, any ink outside the box,
// any write outside the surface or any sanitizer report aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <kestrova/text/font.h>
#include "canvas.h"

namespace {

const char* const kLines[] = {"A", "Kestrova gjpqy", "\xe1\xba\xa4\xc3\x87 \xd0\x96\xe2\x86\x92",
                              " ", "\xe4\xb8\x80\xef\xbf\xbd"};

[[noreturn]] void Fail(const char* what, const char* line, int size) {
    std::fprintf(stderr, "%s: line \"%s\" at size %d\n", what, line, size);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("kestrova_font_file_" + std::to_string(getpid())))
                                        .string();
    FuzzedDataProvider data(bytes, size);
    const int pixelSize = data.ConsumeIntegralInRange(1, 48);
    const std::string file = data.ConsumeRemainingBytesAsString();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size()) std::abort();
    std::fclose(out);

    CFont font;
    if (!font.Load(path.c_str(), pixelSize)) {
        if (*font.Error() == '\0' || font.Loaded()) Fail("refused without a reason", "", pixelSize);
        return 0;
    }
    if (font.Height() <= 0) Fail("loaded with no height", "", pixelSize);
    for (const char* line : kLines) {
        int w = -1, h = -1;
        if (!font.Measure(line, &w, &h)) continue;  // a glyph cut off: said in Error()
        if (h < font.Height() || w < 0) Fail("a box lower than the line", line, pixelSize);
        if (w > 2000 || h > 2000) continue;  // a huge glyph: not drawn on a canvas
        constexpr int kMargin = 3;
        Canvas canvas(w + 2 * kMargin, h + 2 * kMargin);
        canvas.screen.SetBlend(CBlend::kAlpha);
        if (!font.Draw(canvas.screen, kMargin, kMargin, line, CColor(255, 255, 255, 255))) continue;
        if (!canvas.GuardsIntact()) Fail("wrote outside the surface", line, pixelSize);
        for (int y = 0; y < canvas.screen.height; ++y)
            for (int x = 0; x < canvas.screen.width; ++x)
                if (canvas.screen.GetPixel(x, y) != Canvas::kBlank &&
                    (x < kMargin || x >= kMargin + w || y < kMargin || y >= kMargin + h))
                    Fail("ink outside the measured box", line, pixelSize);
    }
    return 0;
}
