/*
 * Shows a PNG stream to a decoder as a read-only SDL stream that holds the signature and the
 * chunks IsPngDecoderChunk names, with the others left out. SDL calls the static functions, Of
 * leads them back to the view, and Fill puts the bytes together from the signature, the current
 * chunk's head and its body in the source. The source's own offset is part of this state, so
 * nothing else may move it while the view is read.
 */
#include "image/png_view.h"

#include <cstring>

#include <kestrova/platform/sdl.h>
#include "image/image_header.h"

namespace {

CPngView& Of(SDL_RWops* ops) { return *static_cast<CPngView*>(ops->hidden.unknown.data1); }

}  // namespace

CPngView::CPngView(SDL_RWops* from) : source(from) {
    ops.size = Size;
    ops.seek = Seek;
    ops.read = Read;
    ops.write = Write;
    ops.close = Close;
    ops.type = SDL_RWOPS_UNKNOWN;
    // The stream holds the view's address, so the view must not move while it is in use.
    ops.hidden.unknown.data1 = this;
    Rewind();
}

bool CPngView::Rewind() {
    offset = 0;
    // Head shown in full and no body left means no chunk is open, so Fill fetches one after the
    // signature.
    headShown = sizeof head;
    bodyLeft = 0;
    ended = gSDL.RWseek(source, sizeof kPngSignature, RW_SEEK_SET) !=
            static_cast<Sint64>(sizeof kPngSignature);
    return !ended;
}

size_t CPngView::Fill(unsigned char* bytes, size_t count) {
    size_t done = 0;
    // Each round serves one part, in the order signature, head, body; ended counts only once these
    // are used up.
    while (done < count) {
        const size_t want = count - done;
        if (offset < static_cast<Sint64>(sizeof kPngSignature)) {
            size_t part = sizeof kPngSignature - static_cast<size_t>(offset);
            if (part > want) part = want;
            std::memcpy(bytes + done, kPngSignature + offset, part);
            done += part, offset += static_cast<Sint64>(part);
        } else if (headShown < sizeof head) {
            size_t part = sizeof head - headShown;
            if (part > want) part = want;
            std::memcpy(bytes + done, head + headShown, part);
            headShown += part, done += part, offset += static_cast<Sint64>(part);
        } else if (bodyLeft > 0) {
            const size_t part = bodyLeft < want ? static_cast<size_t>(bodyLeft) : want;
            const size_t got = gSDL.RWread(source, bytes + done, 1, part);
            done += got, offset += static_cast<Sint64>(got), bodyLeft -= got;
            if (got < part) {
                ended = true;
                break;
            }
        } else if (ended) {
            break;
        } else {
            // The next chunk of the source: shown, or passed over.
            if (gSDL.RWread(source, head, 1, sizeof head) != sizeof head) {
                ended = true;
                break;
            }
            const uint64_t length = PngNumber(head);
            if (IsPngDecoderChunk(head + 4)) {
                headShown = 0;
                // The body includes the 4 bytes of CRC. In 64 bits the sum cannot wrap.
                bodyLeft = length + 4;
                ended = std::memcmp(head + 4, "IEND", 4) == 0;  // once its bytes are shown
            } else if (gSDL.RWseek(source, static_cast<Sint64>(length + 4), RW_SEEK_CUR) < 0) {
                ended = true;
            }
        }
    }
    return done;
}

Sint64 CPngView::Size(SDL_RWops*) { return -1; }

Sint64 CPngView::Seek(SDL_RWops* ops, Sint64 offset, int whence) {
    CPngView& view = Of(ops);
    if (whence == RW_SEEK_CUR && offset == 0) return view.offset;
    // Besides asking for the offset, only going back to the start is possible.
    if ((whence == RW_SEEK_SET && offset == 0) || (whence == RW_SEEK_CUR && offset == -view.offset))
        return view.Rewind() ? 0 : -1;
    return -1;
}

size_t CPngView::Read(SDL_RWops* ops, void* memory, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    // Counts whole items: 10 bytes filled for items of 4 give 2.
    return Of(ops).Fill(static_cast<unsigned char*>(memory), size * count) / size;
}

size_t CPngView::Write(SDL_RWops*, const void*, size_t, size_t) { return 0; }

// Leaves the source open, for the one who opened it to close.
int CPngView::Close(SDL_RWops*) { return 0; }
