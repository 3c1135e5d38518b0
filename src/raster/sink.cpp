#include "raster/sink.h"

#include <algorithm>

namespace {

// Source rows are tinted in pieces of this many pixels, on the stack.
constexpr size_t kPiece = 256;

}  // namespace

void CPixelSink::TintedRowAt(CColor* d, const CColor* s, size_t n, CRowWrite write, CColor key,
                             CColor tint) const {
    // A copy is tinted straight into the row. The rest tinted in pieces, then written untinted;
    // keyed pixels are told by their words before the tint.
    if (write == CRowWrite::kCopy) {
        kernels->rowTint(d, s, n, tint);
        return;
    }
    alignas(CColor) unsigned char storage[sizeof(CColor) * kPiece];  // left uninitialised
    CColor* const piece = reinterpret_cast<CColor*>(storage);
    for (size_t done = 0; done < n; done += kPiece) {
        const size_t count = std::min(kPiece, n - done);
        kernels->rowTint(piece, s + done, count, tint);
        if (write == CRowWrite::kKeyed)
            kernels->rowKeyTinted(d + done, s + done, piece, count, key);
        else
            SourceRowAt(d + done, piece, count, write, key, CColor(0xFFFFFFFFu));
    }
}

void CPixelSink::RepeatedRowsAt(CColor* d, i64 rows, const CColor* s, size_t n, CRepeat repeat,
                                CRowWrite write, CColor key, CColor tint) const {
    const auto scale = static_cast<size_t>(repeat.scale);
    const CColor white(0xFFFFFFFFu);
    const bool tinted = tint != white;
    if (write != CRowWrite::kCopy || tinted) {
        // In pieces: the piece's source pixels tinted, widened, then written into each row; a
        // copy widens straight into the first row.
        alignas(CColor) unsigned char storage[3][sizeof(CColor) * kPiece];  // left uninitialised
        CColor* const wide = reinterpret_cast<CColor*>(storage[0]);
        CColor* const tintedSource = reinterpret_cast<CColor*>(storage[1]);
        CColor* const tintedWide = reinterpret_cast<CColor*>(storage[2]);
        for (size_t done = 0; done < n; done += kPiece) {
            const size_t count = std::min(kPiece, n - done);
            const size_t at = static_cast<size_t>(repeat.skip) + done;  // into the widened row
            const size_t skip = at % scale;
            const CColor* const from = s + static_cast<ptrdiff_t>(at / scale) * repeat.step;
            if (tinted) {
                // The piece's source pixels in memory order, tinted, then widened as they are.
                const size_t sources = (skip + count - 1) / scale + 1;  // ≤ kPiece
                const bool rightwards = repeat.step == 1;
                const auto last = static_cast<ptrdiff_t>(sources - 1);
                kernels->rowTint(tintedSource, rightwards ? from : from - last, sources, tint);
                CColor* const to = write == CRowWrite::kCopy ? d + done : tintedWide;
                kernels->rowRepeat(to, rightwards ? tintedSource : tintedSource + last, count,
                                   scale, skip, repeat.step);
                if (write == CRowWrite::kCopy) continue;
            }
            // Keyed pixels are told by their words before the tint.
            if (!tinted || write == CRowWrite::kKeyed)
                kernels->rowRepeat(wide, from, count, scale, skip, repeat.step);
            CColor* row = d + done;
            for (i64 r = 0; r < rows; ++r, row += width) {
                if (tinted && write == CRowWrite::kKeyed)
                    kernels->rowKeyTinted(row, wide, tintedWide, count, key);
                else
                    SourceRowAt(row, tinted ? tintedWide : wide, count, write, key, white);
            }
        }
        if (write != CRowWrite::kCopy) return;
    } else {
        kernels->rowRepeat(d, s, n, scale, static_cast<size_t>(repeat.skip), repeat.step);
    }
    CColor* row = d + width;
    for (i64 r = 1; r < rows; ++r, row += width)
        std::memcpy(static_cast<void*>(row), d, n * sizeof(CColor));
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

void CPixelSink::CoveredRowAt(CColor* d, const CColor* s, const Uint8* cover, size_t n,
                              CRowWrite write, CColor tint) const {
    alignas(CColor) unsigned char storage[sizeof(CColor) * kPiece];  // left uninitialised
    CColor* const piece = reinterpret_cast<CColor*>(storage);
    const CColor white(0xFFFFFFFFu);
    for (size_t done = 0; done < n; done += kPiece) {
        const size_t count = std::min(kPiece, n - done);
        if (tint != white)
            kernels->rowTint(piece, s + done, count, tint);
        else
            std::memcpy(static_cast<void*>(piece), s + done, count * sizeof(CColor));
        for (size_t k = 0; k < count; ++k) piece[k] = Covered(piece[k], cover[done + k]);
        if (write == CRowWrite::kCopy) {
            for (size_t k = 0; k < count; ++k)
                if (cover[done + k] != 0) d[done + k] = piece[k];
        } else {
            SourceRowAt(d + done, piece, count, write, CColor(0u), white);
        }
    }
}
