#pragma once

#include <cstdint>

#include <kestrova/text/align.h>
#include "geometry/integer.h"
#include "text/utf8.h"

// The line breaking both fonts share (the rules are those of CSurface::DrawText's wrapped form
// and CFont::Draw's): '\n' ends a line; with wrapping on, a line that would grow wider than the
// width breaks at its last run of spaces (U+0020; not a run the line starts with), the run
// itself dropped, or else, a word wider than the width, before the code point that does not
// fit, a line holding one code point at least. A break whose dropped spaces reach a '\n' or
// the end also ends that paragraph there (no empty line follows).

// The code points of a text are its UTF-8 pieces (DecodeUtf8): one per well-formed sequence or
// malformed maximal subpart.
inline const char* NextPiece(const char* p) {
    return p + DecodeUtf8(reinterpret_cast<const unsigned char*>(p)).length;
}

// Calls emit(begin, end, pieces) for each line of text (not null) in order, its bytes begin …
// end − 1 and its code points' count, until emit returns false. fits(begin, end, pieces) says
// whether those bytes would fit as one line; it is asked only when wrap is true, and only for
// lines that grow from one that fits by one code point. A text has one line more than it has
// paragraph ends, an empty text one empty line.
template <class Fits, class Emit>
void WrapLines(const char* text, bool wrap, Fits&& fits, Emit&& emit) {
    if (!wrap) {  // lines end at '\n' alone: each is counted in one pass, ASCII a byte at a time
        for (const char* line = text;;) {
            const char* p = line;
            i64 pieces = 0;
            for (; *p != '\0' && *p != '\n'; ++pieces)
                p = static_cast<unsigned char>(*p) < 0x80 ? p + 1 : NextPiece(p);
            if (!emit(line, p, pieces) || *p == '\0') return;
            line = p + 1;
        }
    }
    const char* start = text;
    const char* p = text;
    i64 pieces = 0;
    // The last run of spaces after something else in this line: where it starts, the code
    // points before it, and where it ends (null while it goes on).
    const char* runStart = nullptr;
    const char* runEnd = nullptr;
    i64 runPieces = 0;
    bool inSpaces = false;
    const auto newLine = [&](const char* at) {
        start = p = at;
        pieces = 0;
        runStart = runEnd = nullptr;
        inSpaces = false;
    };
    // Skips the spaces at p; false when they reach the end of the text.
    const auto dropSpaces = [&](const char* q) {
        while (*q == ' ') ++q;
        if (*q == '\n')
            ++q;
        else if (*q == '\0')
            return false;
        newLine(q);
        return true;
    };
    for (;;) {
        const char c = *p;
        if (c == '\0' || c == '\n') {
            if (!emit(start, p, pieces) || c == '\0') return;
            newLine(p + 1);
            continue;
        }
        if (c != ' ' && inSpaces) {
            inSpaces = false;
            if (runStart) runEnd = p;
        }
        const char* next = NextPiece(p);
        if (wrap && pieces > 0 && !fits(start, next, pieces + 1)) {
            if (c == ' ' && (!inSpaces || runStart)) {  // the line ends in a run of spaces
                if (!emit(start, inSpaces ? runStart : p, inSpaces ? runPieces : pieces) ||
                    !dropSpaces(p))
                    return;
            } else if (c != ' ' && runStart) {  // at its last run: the word after it moves on
                if (!emit(start, runStart, runPieces)) return;
                newLine(runEnd);
            } else {  // one word, or spaces the line starts with: they break here
                if (!emit(start, p, pieces)) return;
                newLine(p);
            }
            continue;
        }
        if (c == ' ' && !inSpaces) {
            inSpaces = true;
            if (pieces > 0) {
                runStart = p;
                runPieces = pieces;
                runEnd = nullptr;
            }
        }
        ++pieces;
        p = next;
    }
}

// Where a line of `lineWidth` pixels starts in an area `areaWidth` wide: 0 on the left, the
// leftover halved and rounded down (towards −∞) for the centre, all of it on the right. The
// leftover is negative for a line wider than the area.
inline i64 AlignedOffset(CAlign align, i64 areaWidth, i64 lineWidth) {
    const i64 leftover = areaWidth - lineWidth;
    if (align == CAlign::kLeft) return 0;
    if (align == CAlign::kRight) return leftover;
    return leftover >= 0 ? leftover / 2 : -((1 - leftover) / 2);
}
