#include "raster/sink.h"

#include <cstring>

namespace {

// Source rows are tinted in pieces of this many pixels, on the stack.
constexpr size_t kPiece = 256;

}  // namespace

void CPixelSink::Area(i64 x0, i64 y0, i64 x1, i64 y1, CColor color, CSolidWrite write) const {
    x0 = std::max<i64>(x0, box.x0);
    y0 = std::max<i64>(y0, box.y0);
    x1 = std::min<i64>(x1, box.x1);
    y1 = std::min<i64>(y1, box.y1);
    if (x0 >= x1 || y0 >= y1 || write == CSolidWrite::kSkip) return;
    CColor* row = At(x0, y0);
    const auto count = static_cast<size_t>(x1 - x0);
    if (static_cast<i64>(count) == width) {  // whole rows: one span
        SpanAt(row, count * static_cast<size_t>(y1 - y0), color, write);
        return;
    }
    if (count == 1) {  // a column
        for (i64 y = y0; y < y1; ++y, row += width) PixelAt(row, color, write);
        return;
    }
    // The choice of writer is made once, outside the loop over the rows.
    if (write == CSolidWrite::kStore) {
        for (i64 y = y0; y < y1; ++y, row += width) FillWords(row, count, color);
    } else {
        const auto blend = write == CSolidWrite::kOver ? kernels->spanAlpha : kernels->spanAdd;
        for (i64 y = y0; y < y1; ++y, row += width) blend(row, count, color);
    }
}

void CPixelSink::TintedRowAt(CColor* d, const CColor* s, size_t n, CRowWrite write, CColor key,
                             CColor tint) const {
    // Tinted in pieces, then written untinted. A keyed pixel's piece entry is the destination
    // itself, so that the copy leaves it as it is.
    alignas(CColor) unsigned char storage[sizeof(CColor) * kPiece];  // left uninitialised
    CColor* const piece = reinterpret_cast<CColor*>(storage);
    for (size_t done = 0; done < n; done += kPiece) {
        const size_t count = std::min(kPiece, n - done);
        CColor* const to = d + done;
        const CColor* const from = s + done;
        if (write == CRowWrite::kKeyed) {
            for (size_t k = 0; k < count; ++k)
                piece[k] = from[k] == key ? to[k] : Tinted(from[k], tint);
        } else {
            for (size_t k = 0; k < count; ++k) piece[k] = Tinted(from[k], tint);
        }
        switch (write) {
            case CRowWrite::kCopy:
            case CRowWrite::kKeyed:
                std::memcpy(static_cast<void*>(to), piece, count * sizeof(CColor));
                break;
            case CRowWrite::kOver: kernels->rowAlpha(to, piece, count); break;
            case CRowWrite::kPlus: kernels->rowAdd(to, piece, count); break;
        }
    }
}

void CPixelSink::CoverageSpanAt(CColor* d, const Uint8* cover, size_t n, CColor color) const {
    switch (mode) {
        case CBlend::kReplace: kernels->coverReplace(d, cover, n, color); break;
        case CBlend::kAlpha:
            if (color.a != 0) kernels->coverAlpha(d, cover, n, color);
            break;
        case CBlend::kAdd:
            if (color.a != 0) kernels->coverAdd(d, cover, n, color);
            break;
    }
}
