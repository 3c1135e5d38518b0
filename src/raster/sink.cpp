#include "raster/sink.h"

#include <algorithm>

namespace {

// Source rows are tinted in pieces of this many pixels, on the stack.
constexpr size_t kPiece = 256;

}  // namespace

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
        // The keyed pixels are already settled in the piece: it is copied whole.
        const CRowWrite untinted = write == CRowWrite::kKeyed ? CRowWrite::kCopy : write;
        SourceRowAt(to, piece, count, untinted, key, CColor(0xFFFFFFFFu));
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
