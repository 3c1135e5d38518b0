#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <kestrova/text/align.h>

#include "canvas.h"
#include "clips.h"
#include "reference_line.h"
#include "text/font8x8.h"

// UTF-8 read from Unicode's table of well-formed byte sequences alone: each row is a range of
// lead bytes and the ranges its continuation bytes must lie in, one after the other.
struct Utf8Row {
    int leadLow, leadHigh;
    int tail;
    int low[3], high[3];
};

inline constexpr Utf8Row kWellFormedUtf8[] = {
    {0x00, 0x7F, 0, {}, {}},
    {0xC2, 0xDF, 1, {0x80}, {0xBF}},
    {0xE0, 0xE0, 2, {0xA0, 0x80}, {0xBF, 0xBF}},
    {0xE1, 0xEC, 2, {0x80, 0x80}, {0xBF, 0xBF}},
    {0xED, 0xED, 2, {0x80, 0x80}, {0x9F, 0xBF}},
    {0xEE, 0xEF, 2, {0x80, 0x80}, {0xBF, 0xBF}},
    {0xF0, 0xF0, 3, {0x90, 0x80, 0x80}, {0xBF, 0xBF, 0xBF}},
    {0xF1, 0xF3, 3, {0x80, 0x80, 0x80}, {0xBF, 0xBF, 0xBF}},
    {0xF4, 0xF4, 3, {0x80, 0x80, 0x80}, {0x8F, 0xBF, 0xBF}},
};

// The piece of text that starts at byte i: its bytes and its cell, the code point of a
// well-formed sequence or -1 for the maximal subpart of an ill-formed one (the longest run of
// bytes that begins some row of the table, or one byte).
inline std::pair<size_t, long> ReferencePiece(const std::string& text, size_t i) {
    const int lead = static_cast<unsigned char>(text[i]);
    for (const Utf8Row& row : kWellFormedUtf8) {
        if (lead < row.leadLow || lead > row.leadHigh) continue;
        int k = 0;
        while (k < row.tail && i + 1 + k < text.size() &&
               static_cast<unsigned char>(text[i + 1 + k]) >= row.low[k] &&
               static_cast<unsigned char>(text[i + 1 + k]) <= row.high[k])
            ++k;
        if (k < row.tail) return {1 + static_cast<size_t>(k), -1};
        // The bits: 7, 5, 4 or 3 of the lead byte, 6 of each other.
        const int leadBits[] = {7, 5, 4, 3};
        long cell = lead & ((1 << leadBits[row.tail]) - 1);
        for (int j = 1; j <= row.tail; ++j)
            cell = cell * 64 + (static_cast<unsigned char>(text[i + j]) & 63);
        return {1 + static_cast<size_t>(row.tail), cell};
    }
    return {1, -1};
}

// A text as the built-in font's cells, one per piece, '\n' kept as 10.
inline std::vector<long> ReferenceCells(const std::string& text) {
    std::vector<long> cells;
    for (size_t i = 0; i < text.size();) {
        const auto [taken, cell] = ReferencePiece(text, i);
        cells.push_back(cell);
        i += taken;
    }
    return cells;
}

// The art a cell draws: ASCII 32 … 126 and Latin-1 U+00A1 … U+00FF (U+00AD excepted) their
// own entries of kGlyphArt, in order; U+00A0 the space's and U+00AD the hyphen's; anything else
// the replacement glyph (entry 95).
inline int ReferenceGlyph(long cell) {
    if (cell >= 32 && cell <= 126) return static_cast<int>(cell - 32);
    if (cell == 0xA0) return 0;
    if (cell == 0xAD) return '-' - 32;
    if (cell >= 0xA1 && cell <= 0xFF) return static_cast<int>(96 + cell - 0xA1 - (cell > 0xAD));
    return 95;
}

// The lines of a paragraph's cells (no '\n' among them) as the wrapping rules say, a line
// starting at cell i holding at most mostFrom(i) ≥ 1 cells (0: no limit): where the line would
// overflow, the last run of spaces after something else ends it and is dropped, or else the line
// is cut after mostFrom(i) cells; a run dropped at the paragraph's end leaves no empty line.
template <class MostFrom>
std::vector<std::vector<long>> ReferenceWrap(const std::vector<long>& cells, MostFrom mostFrom) {
    std::vector<std::vector<long>> lines;
    const long long n = static_cast<long long>(cells.size());
    long long i = 0;
    if (n == 0) lines.emplace_back();
    while (i < n) {
        const long long capacity = mostFrom(i);
        if (capacity == 0 || n - i <= capacity) {
            lines.emplace_back(cells.begin() + i, cells.end());
            break;
        }
        long long cut = -1;  // the start of the last run of spaces that may end this line
        for (long long j = i + 1; j <= i + capacity; ++j)
            if (cells[j] == ' ' && cells[j - 1] != ' ') cut = j;
        if (cut >= 0) {
            lines.emplace_back(cells.begin() + i, cells.begin() + cut);
            i = cut;
            while (i < n && cells[i] == ' ') ++i;
        } else {
            lines.emplace_back(cells.begin() + i, cells.begin() + i + capacity);
            i += capacity;
        }
    }
    return lines;
}

// The paragraphs of a text's cells, split at '\n', each wrapped by ReferenceWrap.
template <class MostFrom>
std::vector<std::vector<long>> ReferenceParagraphs(const std::vector<long>& cells,
                                                   MostFrom mostFrom) {
    std::vector<std::vector<long>> lines;
    std::vector<long> paragraph;
    for (size_t k = 0; k <= cells.size(); ++k) {
        if (k < cells.size() && cells[k] != '\n') {
            paragraph.push_back(cells[k]);
            continue;
        }
        for (auto& line :
             ReferenceWrap(paragraph, [&](long long i) { return mostFrom(paragraph, i); }))
            lines.push_back(line);
        paragraph.clear();
    }
    return lines;
}

// The lines of a whole text wrapped to width pixels at cells of 8 × scale (width ≤ 0: none).
inline std::vector<std::vector<long>> ReferenceLines(const std::string& text, long long width,
                                                     long long scale) {
    if (text.empty()) return {};
    const long long capacity = width > 0 ? std::max(width / (8 * scale), 1LL) : 0;
    return ReferenceParagraphs(
        ReferenceCells(text), [capacity](const std::vector<long>&, long long) { return capacity; });
}

// Where a line of lineWidth pixels starts in an area areaWidth wide: left, centre (the
// leftover's half rounded towards −∞), right.
inline long long ReferenceOffset(CAlign align, long long areaWidth, long long lineWidth) {
    const long long leftover = areaWidth - lineWidth;
    if (align == CAlign::kLeft) return 0;
    if (align == CAlign::kRight) return leftover;
    return static_cast<long long>(std::floor(static_cast<long double>(leftover) / 2));
}

// The area the lines are aligned in: the width, or the widest line's cells without one.
inline long long ReferenceArea(const std::vector<std::vector<long>>& lines, long long width,
                               long long scale) {
    if (width > 0) return width;
    size_t widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.size());
    return static_cast<long long>(widest) * 8 * scale;
}

// DrawText's pixels worked out from the glyph art alone (the '#' of kGlyphArt, not the bits
// made from it): the ink pixels of text wrapped to width and aligned, at (x, y) and scale, that
// lie inside clip on a width × height surface, each with the number of times the rule covers it.
inline std::map<Pixel, int> ReferenceText(long long x, long long y, long long wrapWidth,
                                          CAlign align, const std::string& text, long long scale,
                                          const ClipCase& clip, long long width, long long height) {
    std::map<Pixel, int> covered;
    if (scale < 1) return covered;
    const auto lines = ReferenceLines(text, wrapWidth, scale);
    const long long area = ReferenceArea(lines, wrapWidth, scale);
    for (size_t line = 0; line < lines.size(); ++line) {
        const long long cells = static_cast<long long>(lines[line].size());
        const long long lineX = x + ReferenceOffset(align, area, cells * 8 * scale);
        for (long long column = 0; column < cells; ++column) {
            const int glyph = ReferenceGlyph(lines[line][static_cast<size_t>(column)]);
            const long long cellX = lineX + 8 * scale * column;
            const long long cellY = y + 8 * scale * static_cast<long long>(line);
            for (long long r = 0; r < 8; ++r)
                for (long long c = 0; c < 8; ++c) {
                    if (kGlyphArt[glyph][r][c] != '#') continue;
                    // The block of this font pixel, cut to the surface before walking it.
                    const long long x0 = std::max(cellX + c * scale, 0LL);
                    const long long x1 = std::min(cellX + (c + 1) * scale, width);
                    const long long y0 = std::max(cellY + r * scale, 0LL);
                    const long long y1 = std::min(cellY + (r + 1) * scale, height);
                    for (long long py = y0; py < y1; ++py)
                        for (long long px = x0; px < x1; ++px)
                            if (InClip(clip, px, py, width, height)) ++covered[{px, py}];
                }
        }
    }
    return covered;
}

// The text unwrapped (each line ends only at '\n'), flush left.
inline std::map<Pixel, int> ReferenceText(long long x, long long y, const std::string& text,
                                          long long scale, const ClipCase& clip, long long width,
                                          long long height) {
    return ReferenceText(x, y, 0, CAlign::kLeft, text, scale, clip, width, height);
}

// The same on a whole surface without a clip.
inline std::map<Pixel, int> ReferenceText(long long x, long long y, const std::string& text,
                                          long long scale, long long width, long long height) {
    return ReferenceText(x, y, text, scale, kClips[0], width, height);
}

// The colours the blend tests draw with: kReplace stores kInk, kAlpha blends kHalf over the
// blank, kAdd adds the tally's one.
inline constexpr CColor kHalf{200, 40, 90, 128};

inline CColor TestColor(CBlend mode) {
    if (mode == CBlend::kReplace) return Canvas::kInk;
    return mode == CBlend::kAlpha ? kHalf : Canvas::kTally;
}

// What drawing with TestColor(mode) did to a canvas that was blank: the pixels written, each
// with how often (kAdd counts the writes; the other modes give 1 for each pixel holding what
// one write makes). A pixel holding anything else is recorded with −1.
inline std::map<Pixel, int> Written(const Canvas& canvas, CBlend mode) {
    if (mode == CBlend::kAdd) return canvas.Tally();
    const CColor once = mode == CBlend::kReplace ? Canvas::kInk : BlendAlpha(kHalf, Canvas::kBlank);
    std::map<Pixel, int> written;
    for (int y = 0; y < canvas.screen.height; ++y)
        for (int x = 0; x < canvas.screen.width; ++x) {
            const CColor c = canvas.screen.pixels[y * canvas.screen.width + x];
            if (c == once)
                written[{x, y}] = 1;
            else if (c != Canvas::kBlank)
                written[{x, y}] = -1;
        }
    return written;
}
